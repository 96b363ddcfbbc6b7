import QtQuick
import Velmora
import Velmora.DashboardCards

// How the age buckets compare: one segment per bucket, 2 apart, each as wide as its weight (a zero bucket
// still a sliver); one empty bar when there is nothing owed.
//   buckets: [{key, amount}] in drawing order; colours: {key: colour}
Item {
    id: bar
    objectName: "home-age-bar"
    width: parent ? parent.width : implicitWidth
    property var buckets: []
    property var colours: ({})
    readonly property var weights: HomeMoney.ageBarWeights((buckets || []).map(b => b.amount))
    readonly property real total: weights.reduce((a, w) => a + w, 0)
    implicitWidth: 320
    implicitHeight: 8
    Rectangle {
        objectName: "home-age-bar-empty"
        visible: bar.weights.length === 0
        anchors.fill: parent
        radius: 4
        color: DashKit.dark ? "#252535" : "#F3F4F6"
    }
    Row {
        spacing: 2
        visible: bar.weights.length > 0
        readonly property real free: Math.max(0, bar.width - 2 * Math.max(0, bar.weights.length - 1))
        Repeater {
            model: bar.weights.length
            Rectangle {
                required property int index
                objectName: "home-age-bar-segment"
                property int weight: bar.weights[index]
                width: parent.free * weight / bar.total
                height: 8
                radius: 4
                color: bar.colours[bar.buckets[index].key] || DashKit.grey
            }
        }
    }
}
