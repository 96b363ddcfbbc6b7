pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.QbKit

// The information sheet of an answer: a title row, then the basis and period and one paragraph per field,
// scrolling as one list in 80% of the window's height. It answers once, as it closes.
//   title; paragraphs (texts, from QbFields::informationParagraphs); safeTop, safeBottom.
BottomSheet {
    id: sheet
    objectName: "qbInformationSheet"
    property string title
    property var paragraphs: []
    signal answered()

    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    maxHeightRatio: 1
    onClosed: answered()

    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: ListView {
        id: infoList
        objectName: "qbInformationList"
        implicitHeight: sheet.parent ? Math.round(sheet.parent.height * 0.8) : 400
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 16
        bottomMargin: 16
        header: infoHead.component
        ViewPart { id: infoHead; sourceComponent: Component { Item {
            width: infoList.width
            height: headerRow.height
            InfoSheetHeader {
                id: headerRow
                objectName: "qbInformationHeader"
                x: 16
                width: parent.width - 32
                title: VText {
                    objectName: "qbInformationTitle"
                    readonly property var style: AppTypography.reportName(AppTypography.context)
                    text: sheet.title
                    font: style.font
                    color: style.color
                    wrapMode: Text.Wrap
                }
            }
        } } }
        model: sheet.paragraphs
        delegate: QbNote {
            objectName: "qbInformationParagraph"
            required property var modelData
            width: ListView.view.width
            text: modelData
        }
    }
}
