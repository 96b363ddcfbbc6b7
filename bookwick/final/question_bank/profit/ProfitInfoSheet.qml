pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// An answer's notes in a bottom sheet: the title row with its close button, one paragraph per note, 12
// apart, and "Close", scrolling as one list. It answers once, as it closes.
//   title; paragraphs (texts).
BottomSheet {
    id: sheet
    objectName: "profitInfoSheet"
    property string title
    property var paragraphs: []
    signal answered()

    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    maxHeightRatio: 1
    onClosed: answered()

    contentItem: ListView {
        objectName: "profitInfoList"
        implicitHeight: Math.min(contentHeight + topMargin + bottomMargin, sheet.parent ? Math.round(sheet.parent.height * 0.8) : 400)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 16
        bottomMargin: 16
        spacing: 12
        header: infoHead.component
        model: sheet.paragraphs
        delegate: StyledText {
            objectName: "profitInfoParagraph"
            required property var modelData
            x: 16
            width: ListView.view.width - 32
            role: "reportBody"
            text: modelData
            wrapMode: Text.Wrap
        }
        footer: infoFoot.component
    }
    ViewPart {
        id: infoHead
        sourceComponent: Component {
            Item {
                height: headerRow.height + 12
                InfoSheetHeader {
                    id: headerRow
                    objectName: "profitInfoHeader"
                    x: 16
                    width: parent.width - 32
                    title: StyledText {
                        objectName: "profitInfoTitle"
                        role: "reportTitle"
                        text: sheet.title
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
    ViewPart {
        id: infoFoot
        sourceComponent: Component {
            Item {
                height: close.implicitHeight + 12
                VButton {
                    textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                    id: close
                    objectName: "profitInfoClose"
                    x: 8
                    y: 12
                    text: "Close"
                    onTapped: sheet.close()
                }
            }
        }
    }
}
