pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.AiAsk

// Which name was meant: the title, what was typed, up to six candidates and "None of these, search".
// It answers once: a candidate's index, -1 for the search, -2 when it closed without a choice.
//   sheetState (an AiAskNameSheetState, given before it opens).
BottomSheet {
    id: sheet
    objectName: "aiAskNameSheet"
    property AiAskNameSheetState sheetState: null
    property bool dark: AppTheme.dark
    readonly property real s: AppTypography.scale
    signal answered(int choice)

    dragHandle: true
    maxHeightRatio: 1
    sheetColor: AppColors.surfaceFor(dark)
    edgeColor: AppColors.lineFor(dark)
    onClosed: answered(-2)

    function choose(choice) {
        answered(choice)
        close()
    }

    contentItem: SheetBody {}

    component SheetBody: Flickable {
        id: scroll
        objectName: "ai-ask-name-scroll"
        implicitHeight: column.implicitHeight + 12
        contentWidth: width
        contentHeight: column.implicitHeight + 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 16
            width: scroll.width - 32
            spacing: 8
            VText {
                objectName: "ai-ask-name-title"
                width: parent.width
                text: sheet.sheetState ? sheet.sheetState.title : ""
                wrapMode: Text.Wrap
                font.pixelSize: 16 * sheet.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimaryFor(sheet.dark)
            }
            VText {
                objectName: "ai-ask-name-caption"
                width: parent.width
                text: sheet.sheetState ? sheet.sheetState.caption : ""
                wrapMode: Text.Wrap
                font.pixelSize: 14 * sheet.s
                color: AppColors.textSecondaryFor(sheet.dark)
            }
            Repeater {
                model: sheet.sheetState ? sheet.sheetState.rows : null
                delegate: Item {
                    id: tile
                    required property string rowKey
                    required property string title
                    required property string subtitle
                    required property int index
                    objectName: rowKey
                    width: column.width
                    implicitHeight: Math.max(48, tileText.implicitHeight + 16)
                    height: implicitHeight
                    Column {
                        id: tileText
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        spacing: 2
                        VText {
                            objectName: tile.rowKey + "-title"
                            width: parent.width
                            text: tile.title
                            wrapMode: Text.Wrap
                            font.pixelSize: 15 * sheet.s
                            color: AppColors.textPrimaryFor(sheet.dark)
                        }
                        VText {
                            objectName: tile.rowKey + "-subtitle"
                            visible: text.length > 0
                            width: parent.width
                            text: tile.subtitle
                            wrapMode: Text.Wrap
                            font.pixelSize: 13 * sheet.s
                            color: AppColors.textSecondaryFor(sheet.dark)
                        }
                    }
                    VTapArea {
                        objectName: tile.rowKey + "-tap"
                        radius: 8
                        Accessible.name: tile.title
                        onTapped: sheet.choose(tile.index)
                    }
                }
            }
            VButton {
                role: VButton.Text
                look: AiAskLooks.text
                objectName: "ai-ask-name-search"
                text: "None of these, search"
                onTapped: sheet.choose(-1)
            }
        }
    }
}
