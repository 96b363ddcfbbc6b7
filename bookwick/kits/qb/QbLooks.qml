pragma Singleton
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The Question Bank pages' looks, held once for every page drawn in them: `PageBar { look: QbLooks.bar }`.
QtObject {
    // The page bar: back ("‹ Back", or "✕" closing a dialog page) in the bar's accent, the title (one line,
    // elided; given more lines it wraps and the bar grows to at most twice its height), the actions at the
    // end as the kit's glyphs in the accent with their labels as tooltips.
    readonly property PageBarLook bar: PageBarLook {
        barName: ""
        fill: AppColors.page
        lineColor: AppColors.border
        accent: AppColors.accent
        titleStyle: AppTypography.reportTitle(AppTypography.context)
        titleName: "qbPageTitle"
        minHeight: 56
        maxHeight: 112
        titleRoom: 20
        backInset: 8
        titleGap: 8
        titleEnd: 16
        endInset: 8
        wrapsOneLine: false
        clipsWrapped: true
        fillsWidth: true
        z: 2
        backMark: Component {
            Item {
                id: back
                required property PageBar bar
                objectName: back.bar.backName
                width: backRow.implicitWidth + 20
                height: 44
                property real radius: 10
                Row {
                    id: backRow
                    anchors.centerIn: parent
                    spacing: 4
                    VText {
                        text: back.bar.closes ? "✕" : "‹"
                        font.family: "DejaVu Sans"; font.pixelSize: (back.bar.closes ? 18 : 22) * AppTypography.scale
                        color: back.bar.accent; anchors.verticalCenter: parent.verticalCenter
                    }
                    VText {
                        visible: !back.bar.closes
                        readonly property var style: AppTypography.reportAction(AppTypography.context, back.bar.accent)
                        text: "Back"; font: style.font; color: back.bar.accent; anchors.verticalCenter: parent.verticalCenter
                    }
                }
                HoverHandler { id: backHover }
                VToolTip { objectName: "qbPageBarCloseTip"; text: "Close"; visible: back.bar.closes && backHover.hovered; delay: 500 }
                VTapArea { Accessible.name: back.bar.backSpoken; onTapped: back.bar.goBack() }
            }
        }
        actionMark: Component {
            QbGlyph {
                required property PageBar bar
                width: 20
                height: 20
                color: AppColors.accent
            }
        }
    }

    // A flat text link of a report page ("Open ledger ›", "Load more", a retry line): the report action's text
    // in the accent ink on no fill, padded 8 at either side, at least 44 high.
    readonly property VButtonLook link: VButtonLook {
        readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent)
        font: style.font
        color: style.color
        padding: 8
        verticalPadding: 6
        minHeight: 44
    }
}
