import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.DashboardCards

// A metric's information in the kit's bottom sheet, with a drag handle and 20-rounded top corners; its body
// scrolls within 80 % of the window. Freed once closed.
//   metricMeta (a definition map); periodStart, periodEnd.
BottomSheet {
    id: sheet
    objectName: "metric-info-sheet"
    property var metricMeta: null
    property string periodStart: ""
    property string periodEnd: ""

    dragHandle: true
    maxHeightRatio: 1
    cornerRadius: 20
    sheetColor: AppColors.card
    onClosed: sheet.destroy()

    contentItem: MetricInfoBody {
        metricMeta: sheet.metricMeta
        periodStart: sheet.periodStart
        periodEnd: sheet.periodEnd
        screenHeight: sheet.parent ? sheet.parent.height : 800
    }
}
