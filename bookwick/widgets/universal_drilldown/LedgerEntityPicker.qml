pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Drilldown

// "Open ledger": a search over the company's ledgers and the matches with their groups. Answers the
// chosen option, or nothing for Cancel, a tap outside or Escape.
Item {
    id: root
    objectName: "ldg:picker"
    anchors.fill: parent
    focus: true
    signal answered(var option)
    property alias pickerState: ps
    LedgerEntityPickerState { id: ps }

    function finish(option) {
        ps.closePicker()
        root.answered(option)
    }

    Keys.onEscapePressed: root.finish(null)

    Rectangle { anchors.fill: parent; color: AppColors.drilldownBarrier }
    MouseArea { objectName: "ldg:picker:outside"; anchors.fill: parent; onClicked: root.finish(null) }

    Rectangle {
        id: box
        objectName: "ldg:picker:box"
        anchors.centerIn: parent
        width: Math.min(520 + 48, root.width - 32)
        height: Math.min(460, root.height - 200) + title.height + cancel.height + 64
        radius: 16
        color: AppColors.drilldownModal
        MouseArea { anchors.fill: parent }
        LedgerText {
            id: title
            x: 24; y: 24
            text: "Open ledger"
            size: 20; weight: Font.ExtraBold
        }
        Rectangle {
            id: searchBox
            anchors.top: title.bottom
            anchors.topMargin: 16
            x: 24
            width: box.width - 48
            height: 40 * Math.max(1, AppTypography.scale * 0.9)
            radius: 10
            color: AppColors.drilldownSoft
            border.color: input.activeFocus ? AppColors.drilldownAccent : AppColors.drilldownBorder
            LedgerText { id: glass; x: 12; anchors.verticalCenter: parent.verticalCenter; text: "⌕"; size: 15; color: AppColors.drilldownTextTertiary }
            TextInput {
                id: input
                objectName: "ldg:picker:search"
                anchors.left: glass.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                focus: true
                font.family: "Inter"
                font.pixelSize: 13 * AppTypography.scale
                color: AppColors.drilldownTextPrimary
                selectionColor: AppColors.drilldownAccent
                clip: true
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onTextEdited: ps.search = text
                Keys.onEscapePressed: root.finish(null)
                Accessible.role: Accessible.EditableText
                Accessible.name: "Search ledger"
                LedgerText {
                    visible: input.text === ""
                    anchors.fill: parent
                    text: "Search ledger"
                    color: AppColors.drilldownTextMuted
                }
            }
        }
        Item {
            id: results
            anchors.top: searchBox.bottom
            anchors.topMargin: 12
            anchors.bottom: cancel.top
            anchors.bottomMargin: 8
            x: 24
            width: box.width - 48
            ListView {
                id: list
                objectName: "ldg:picker:list"
                anchors.fill: parent
                visible: !ps.loading && count > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: ps.options
                ScrollBar.vertical: ScrollBar {}
                delegate: Item {
                    id: line
                    required property int index
                    required property string name
                    required property string group
                    objectName: "ldg:picker:option:" + index
                    width: ListView.view.width
                    height: lines.implicitHeight + 16
                    Column {
                        id: lines
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        LedgerText { width: parent.width; text: line.name }
                        LedgerText { visible: line.group !== ""; width: parent.width; text: line.group; size: 12; color: AppColors.drilldownTextTertiary }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.drilldownBorderSoft }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.finish(ps.optionAt(line.index)) }
                }
            }
            BusyIndicator {
                objectName: "ldg:picker:spinner"
                anchors.centerIn: parent
                running: ps.loading
                visible: ps.loading
            }
            LedgerText {
                objectName: "ldg:picker:none"
                anchors.centerIn: parent
                visible: !ps.loading && list.count === 0
                text: "No matches found."
                color: AppColors.drilldownTextTertiary
            }
        }
        Item {
            id: cancel
            objectName: "ldg:picker:cancel"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            width: cancelText.implicitWidth + 24
            height: 40
            Accessible.role: Accessible.Button
            Accessible.name: "Cancel"
            LedgerText { id: cancelText; anchors.centerIn: parent; text: "Cancel"; weight: Font.DemiBold; color: AppColors.drilldownAccent }
            MouseArea { anchors.fill: parent; onClicked: root.finish(null) }
        }
    }

    Component.onCompleted: input.forceActiveFocus()
}
