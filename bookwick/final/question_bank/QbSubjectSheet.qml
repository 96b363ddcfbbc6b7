pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.QuestionBank

// The subject picker: "Search names" over the company's choices, in the server's order, in 80% of the window's
// height. A choice with an identity closes the sheet with its index; closing otherwise answers nothing.
//   sheetState (a QbSubjectSheetState, given before it opens).
BottomSheet {
    id: sheet
    objectName: "qbSubjectSheet"
    property QbSubjectSheetState sheetState: null
    property var chosen: undefined
    signal answered(var index)

    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    maxHeightRatio: 1
    onClosed: answered(chosen === undefined ? null : chosen)

    contentItem: SheetBody {}

    // The search and the list: a type of their own, so their ids stay theirs while the sheet makes its content late.
    component SheetBody: Item {
        implicitHeight: sheet.parent ? Math.round(sheet.parent.height * 0.8) : 400

        TextField {
            id: search
            objectName: "qbSubjectSearch"
            readonly property var style: AppTypography.reportBody(AppTypography.context)
            x: 16
            y: 4
            width: parent.width - 32
            height: Math.max(48, contentHeight + 20)
            leftPadding: 12
            placeholderText: "Search names"
            placeholderTextColor: AppColors.muted
            color: AppColors.ink
            font: style.font
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            Accessible.name: "Search names"
            background: Rectangle {
                radius: 12
                color: AppColors.fill
                border.width: search.activeFocus ? 2 : 1
                border.color: search.activeFocus ? AppColors.accent : AppColors.border
            }
            onTextEdited: if (sheet.sheetState) sheet.sheetState.setFilter(text)
        }
        StyledText {
            objectName: "qbSubjectEmpty"
            role: "reportBody"
            visible: sheet.sheetState !== null && sheet.sheetState.emptyText.length > 0
            anchors.top: search.bottom
            anchors.topMargin: 16
            x: 16
            width: parent.width - 32
            text: sheet.sheetState ? sheet.sheetState.emptyText : ""
            wrapMode: Text.Wrap
        }
        ListView {
            id: list
            objectName: "qbSubjectList"
            anchors.top: search.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            model: sheet.sheetState ? sheet.sheetState.rows : null
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: choice
                objectName: "qbSubjectChoice"
                required property int choiceIndex
                required property string name
                required property string subtitle
                required property bool choosable
                width: ListView.view.width
                height: Math.max(52, texts.implicitHeight + 20)
                opacity: choosable ? 1 : 0.45
                ListView.onPooled: visible = false
                ListView.onReused: visible = true
                Column {
                    id: texts
                    x: 16
                    width: parent.width - 32
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    StyledText {
                        objectName: "qbSubjectChoiceName"
                        role: "reportName"
                        width: parent.width
                        text: choice.name
                        wrapMode: Text.Wrap
                    }
                    StyledText {
                        role: "reportBody"
                        visible: choice.subtitle.length > 0
                        width: parent.width
                        text: choice.subtitle
                        wrapMode: Text.Wrap
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; x: 16; width: parent.width - 32; height: 1; color: AppColors.border }
                VTapArea {
                    enabled: choice.choosable
                    Accessible.name: choice.name
                    onTapped: { sheet.chosen = choice.choiceIndex; sheet.close() }
                }
            }
        }
    }
}
