pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// How the age buckets compare: one segment per bucket, 2 apart, each as wide as its weight (a zero bucket
// still a sliver); one empty bar when there is nothing owed.
//   bands: a list model of HomeAgeBand (share, colour), in drawing order.
Item {
    id: bar
    objectName: "home-age-bar"
    width: parent ? parent.width : implicitWidth
    property var bands: null
    readonly property HomeAgeBarState ageState: HomeAgeBarState { bands: bar.bands }
    readonly property var weights: ageState.weights
    readonly property real total: ageState.total
    implicitWidth: 320
    implicitHeight: 8
    Rectangle {
        objectName: "home-age-bar-empty"
        visible: bar.weights.length === 0
        anchors.fill: parent
        radius: 4
        color: AppColors.pillBg
    }
    Row {
        id: segments
        spacing: 2
        visible: bar.weights.length > 0
        readonly property real free: Math.max(0, bar.width - 2 * Math.max(0, bar.weights.length - 1))
        Repeater {
            model: bar.bands
            Rectangle {
                required property int index
                required property color colour
                objectName: "home-age-bar-segment"
                property int weight: bar.weights[index] ?? 0
                // The bar may go before its segments when its card is taken down.
                width: bar && bar.total > 0 ? segments.free * weight / bar.total : 0
                height: 8
                radius: 4
                color: colour
            }
        }
    }
}
