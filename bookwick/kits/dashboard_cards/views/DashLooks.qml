pragma Singleton
import QtQuick
import Velmora
import Velmora.DashboardCards

// The dashboard cards' button looks, and the information sheet a metric's information button opens:
// `VButton { role: VButton.Icon; look: DashLooks.info; accessibleName: DashKit.infoButtonName(meta);
//  onTapped: DashLooks.showInfo(this, meta, periodStart, periodEnd) }`.
QtObject {
    // The small information button beside a report's figure: the grey info mark 15 square in a round 27.
    readonly property VButtonLook info: VButtonLook {
        buttonName: "metric-info-button"
        tapName: "metric-info-button-tap"
        radius: 13.5
        padding: 0
        verticalPadding: 0
        minHeight: 27
        minWidth: 27
        iconSize: 15
        icon: Component { SvgIconView { svg: DashKit.icon("info", AppColors.gstMutedText) } }
    }

    // Opens a metric's information sheet (meta: its definition map) over `over`'s page; it is freed when
    // closed. Made when asked for: a page holds many figures and opens few sheets.
    function showInfo(over, meta, periodStart, periodEnd) {
        const sheetView = Qt.createComponent("qrc:/Velmora/DashboardCards/MetricInfoSheet.qml")
        const sheet = sheetView.createObject(over, { metricMeta: meta, periodStart: periodStart, periodEnd: periodEnd }) as BottomSheet
        if (!sheet) {
            console.warn("metric info sheet:", sheetView.errorString())
            return
        }
        sheet.open()
    }
}
