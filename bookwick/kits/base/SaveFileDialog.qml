pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The program's save-file dialog: a folder, its folders and files of the offered type, and the file's name
// (a new one or an existing one); answers the chosen path, or an empty text on cancel.
Item {
    id: root
    property string title: ""
    property string fileName: ""
    // "pdf"; an empty text offers files whose names end in "."; anyType offers every file.
    property string extension: ""
    property bool anyType: true
    signal answered(var path)
    visible: false
    onVisibleChanged: if (visible) dialog.open()

    SaveFilePickerState {
        id: picker
        extension: root.anyType ? "" : root.extension
        name: root.fileName
    }

    function save() {
        const path = picker.chosenPath()
        if (path === "") return
        answeredOnce = true
        dialog.close()
        answered(path)
    }
    property bool answeredOnce: false

    // The kit's dialog button: the action filled in the brand colour, the others drawn in the page's colours.
    component DialogButton: Button {
        id: dialogButton
        property bool primary: false
        leftPadding: 18; rightPadding: 18; topPadding: 8; bottomPadding: 8
        opacity: enabled ? 1 : 0.45
        contentItem: VText {
            text: dialogButton.text
            color: dialogButton.primary ? "white" : AppColors.text
            font.pixelSize: 14 * AppTypography.scale
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 10
            color: dialogButton.primary ? AppColors.brand : AppColors.surface
            border.width: dialogButton.primary ? 0 : 1
            border.color: AppColors.line
        }
    }

    Popup {
        id: dialog
        objectName: "saveFileDialog"
        parent: Overlay.overlay
        modal: true
        closePolicy: Popup.CloseOnEscape
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 32 : 560, 560)
        height: Math.min(parent ? parent.height - 32 : 520, 520)
        padding: 20
        background: Rectangle { radius: 14; color: AppColors.surface }
        onClosed: if (!root.answeredOnce) { root.answeredOnce = true; root.answered("") }

        Column {
            id: head
            width: parent.width
            spacing: 10
            VText {
                objectName: "saveFileTitle"
                width: parent.width
                elide: Text.ElideRight
                text: root.title
                font.pixelSize: 17 * AppTypography.scale
                font.bold: true
            }
            Row {
                width: parent.width
                spacing: 8
                DialogButton {
                    id: upButton
                    objectName: "saveFileUp"
                    text: "Up"
                    enabled: picker.canGoUp
                    onClicked: picker.goUp()
                }
                VText {
                    objectName: "saveFileFolder"
                    width: parent.width - upButton.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideMiddle
                    text: picker.folder
                    color: AppColors.mutedText
                    font.pixelSize: 13 * AppTypography.scale
                }
            }
        }

        ListView {
            id: entries
            objectName: "saveFileEntries"
            anchors.top: head.bottom
            anchors.topMargin: 10
            anchors.bottom: foot.top
            anchors.bottomMargin: 10
            width: parent.width
            clip: true
            model: picker.entries
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: entryRow
                required property var model
                required property int index
                width: ListView.view.width
                height: Math.max(34, label.implicitHeight + 12)
                VText {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    width: parent.width - 16
                    elide: Text.ElideRight
                    text: (entryRow.model.isFolder ? "▸ " : "") + entryRow.model.name
                    color: entryRow.model.isFolder ? AppColors.text : AppColors.mutedText
                    font.pixelSize: 14 * AppTypography.scale
                }
                VTapArea {
                    objectName: "saveFileEntry" + entryRow.index
                    Accessible.name: entryRow.model.name
                    onTapped: picker.pick(entryRow.index)
                }
            }
        }

        Column {
            id: foot
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 10
            TextField {
                id: nameField
                objectName: "saveFileName"
                width: parent.width
                text: picker.name
                placeholderText: "File name"
                placeholderTextColor: AppColors.mutedText
                color: AppColors.text
                font.pixelSize: 14 * AppTypography.scale
                selectByMouse: true
                background: Rectangle {
                    radius: 8
                    color: AppColors.background
                    border.width: nameField.activeFocus ? 2 : 1
                    border.color: nameField.activeFocus ? AppColors.focusRing : AppColors.line
                }
                onTextEdited: picker.name = text
                onAccepted: root.save()
                Component.onCompleted: forceActiveFocus()
            }
            VText {
                objectName: "saveFileNote"
                width: parent.width
                visible: text !== ""
                wrapMode: Text.Wrap
                text: picker.note
                color: AppColors.mutedText
                font.pixelSize: 13 * AppTypography.scale
            }
            Row {
                anchors.right: parent.right
                spacing: 10
                DialogButton {
                    objectName: "saveFileCancel"
                    text: "Cancel"
                    onClicked: dialog.close()
                }
                DialogButton {
                    objectName: "saveFileSave"
                    primary: true
                    text: picker.saveLabel
                    enabled: picker.canSave
                    onClicked: root.save()
                }
            }
        }
    }
}
