import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A report screen's top as the period controls sit on it: the quick strip, the period button across the
// page and a narrow one beside a figure. The page owns the period and takes every new one.
Rectangle {
    id: page
    color: AppColors.page
    property var period: ({ fromYmd: "20240401", toYmd: "20250331", label: "This FY", key: "fy" })
    property string earliestYmd: ""
    property string latestYmd: ""
    property real controlWidth: Math.min(560, width - 32)
    property real stripInset: 16
    property int changes: 0
    readonly property alias control: control
    readonly property alias narrowControl: narrowControl
    readonly property alias strip: strip

    function take(p) {
        page.period = p
        page.changes += 1
    }

    Column {
        y: 16
        width: page.width
        spacing: 16

        VText {
            x: 16
            readonly property var style: AppTypography.reportTitle(AppTypography.context)
            text: "Sales"
            font: style.font
            color: style.color
        }
        FinalQuickPeriodStrip {
            id: strip
            objectName: "hostStrip"
            width: page.width
            inset: page.stripInset
            selection: page.period
            onPeriodChosen: (p) => page.take(p)
        }
        FinalDateControl {
            id: control
            objectName: "hostControl"
            x: 16
            width: page.controlWidth
            selection: page.period
            earliestYmd: page.earliestYmd
            latestYmd: page.latestYmd
            onPeriodChosen: (p) => page.take(p)
        }
        Row {
            x: 16
            spacing: 16
            FinalDateControl {
                id: narrowControl
                objectName: "hostNarrowControl"
                width: 230
                changeKey: "final-narrow-change"
                rangeKey: "final-narrow-applied"
                selection: page.period
                earliestYmd: page.earliestYmd
                latestYmd: page.latestYmd
                onPeriodChosen: (p) => page.take(p)
            }
            VText {
                width: Math.max(0, page.width - 32 - 230 - 16)
                readonly property var style: AppTypography.reportBody(AppTypography.context)
                text: "A narrow period button, as a card beside a figure holds it."
                font: style.font
                color: style.color
                wrapMode: Text.Wrap
            }
        }
    }
}
