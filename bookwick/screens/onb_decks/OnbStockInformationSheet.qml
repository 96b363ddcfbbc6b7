import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// How the stock deck's figures are worked out: each text the answer gives under its title, scrolling.
//   entries: [{title, text}].
BottomSheet {
    id: sheet
    objectName: "onb-stock-information"
    property var entries: []
    signal answered()
    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    onClosed: answered()

    // One entry: its title over its text. Apart from the list, so nothing in the sheet's deferred content has an id.
    component InformationEntry: Column {
        id: entry
        required property var modelData
        spacing: 4
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            text: entry.modelData.title
            font: AppTypography.rowName(AppTypography.context).font
            color: AppColors.ink
        }
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            text: entry.modelData.text
            font: AppTypography.caption(AppTypography.context).font
            color: AppColors.reportSupport
        }
    }

    contentItem: ListView {
        implicitHeight: Math.min(sheet.parent ? sheet.parent.height * 0.8 : 400, contentHeight + 32)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 16
        bottomMargin: 16
        spacing: 14
        model: sheet.entries
        delegate: InformationEntry {
            x: 16
            width: ListView.view.width - 32
        }
    }
}
