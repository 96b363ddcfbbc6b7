import QtQuick
import Velmora
import Velmora.DashboardCards

// The small information button beside a report's figure; a tap opens the metric's information sheet.
//   metricMeta (a definition map); periodStart, periodEnd.
Item {
    id: button
    objectName: "metric-info-button"
    property var metricMeta: null
    property string periodStart: ""
    property string periodEnd: ""
    implicitWidth: 27
    implicitHeight: 27

    SvgIconView {
        anchors.centerIn: parent
        width: 15
        height: 15
        svg: DashKit.icon("info", DashKit.grey)
    }
    VTapArea {
        objectName: "metric-info-button-tap"
        radius: 13.5
        Accessible.name: DashKit.infoButtonName(button.metricMeta)
        onTapped: button.show()
    }

    // Opens the sheet over the current page; it is freed when closed.
    function show() {
        const sheet = sheetView.createObject(button, {
            metricMeta: button.metricMeta,
            periodStart: button.periodStart,
            periodEnd: button.periodEnd
        })
        if (!sheet) {
            console.warn("metric info sheet:", sheetView.errorString())
            return
        }
        sheet.open()
    }
    Component {
        id: sheetView
        MetricInfoSheet {}
    }
}
