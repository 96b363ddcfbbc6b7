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

    // The dialog's buttons: the label centred, 14 demi-bold, padded 18 by 8 in corners of 10, at 0.45 while
    // it takes no taps; the action filled in the brand colour, the other on the surface inside a line.
    VButtonLook {
        id: dialogLook
        font: Qt.font({ family: "Inter", pixelSize: Math.round(14 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.text
        fill: AppColors.surface
        borderColor: AppColors.line
        borderWidth: 1
        radius: 10
        padding: 18
        verticalPadding: 8
        minHeight: 0
        labelFills: true
        labelInset: 18
        horizontalAlignment: Text.AlignHCenter
        inactiveOpacity: 0.45
    }
    VButtonLook {
        id: dialogActionLook
        font: dialogLook.font
        color: "white"
        fill: AppColors.brand
        borderWidth: 0
        radius: 10
        padding: 18
        verticalPadding: 8
        minHeight: 0
        labelFills: true
        labelInset: 18
        horizontalAlignment: Text.AlignHCenter
        inactiveOpacity: 0.45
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
                VButton {
                    id: upButton
                    objectName: "saveFileUp"
                    look: dialogLook
                    text: "Up"
                    active: picker.canGoUp
                    onTapped: picker.goUp()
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
                VButton {
                    objectName: "saveFileCancel"
                    look: dialogLook
                    text: "Cancel"
                    onTapped: dialog.close()
                }
                VButton {
                    objectName: "saveFileSave"
                    look: dialogActionLook
                    text: picker.saveLabel
                    active: picker.canSave
                    onTapped: root.save()
                }
            }
        }
    }
}
