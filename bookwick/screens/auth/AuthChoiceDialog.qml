pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.SignIn

// A modal question of the sign-in screens with two or more answers, in reading order: the quiet ones
// outlined, the primary one filled. It answers once with the chosen key; a tap outside and the back
// action answer "" (the caller treats that as its first, do-nothing answer).
//   title; message; icon (WsIcon name); choices (list of {key, label, primary}).
Popup {
    id: popup
    objectName: "authChoiceDialog"
    property string title
    property string message
    property string icon: "info"
    property var choices: []
    property string chosen: ""
    signal answered(string key)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    background: null
    onClosed: answered(chosen)

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: WsDialog {
        id: card
        icon: popup.icon
        title: popup.title
        message: popup.message
        maxWidth: 520
        titleName: "authChoiceTitle"
        messageName: "authChoiceMessage"

        Item {
            id: buttons
            // One row, right-aligned, when every answer fits at its natural width; else one under another.
            readonly property real rowWidth: {
                let w = 0
                for (let i = 0; i < answers.count; ++i) w += answers.itemAt(i) ? answers.itemAt(i).implicitWidth : 0
                return w + Math.max(0, answers.count - 1) * 10
            }
            readonly property bool stacked: rowWidth > width
            height: {
                let h = 0
                for (let i = 0; i < answers.count; ++i) {
                    const b = answers.itemAt(i)
                    if (!b) continue
                    h = stacked ? h + b.implicitHeight + (i > 0 ? 8 : 0) : Math.max(h, b.implicitHeight)
                }
                return h
            }
            Repeater {
                id: answers
                model: popup.choices
                delegate: Item {
                    id: answer
                    required property int index
                    required property var modelData
                    readonly property bool primary: modelData.primary === true
                    objectName: "authChoice_" + modelData.key
                    implicitWidth: primary ? filled.implicitWidth : quiet.implicitWidth
                    implicitHeight: primary ? filled.implicitHeight : quiet.implicitHeight
                    width: buttons.stacked ? buttons.width : implicitWidth
                    height: implicitHeight
                    // Laid out from the right so the last answer sits at the edge.
                    x: {
                        if (buttons.stacked) return 0
                        let right = buttons.width
                        for (let i = answers.count - 1; i > index; --i)
                            right -= (answers.itemAt(i) ? answers.itemAt(i).implicitWidth : 0) + 10
                        return right - implicitWidth
                    }
                    y: {
                        if (!buttons.stacked) return (buttons.height - height) / 2
                        let top = 0
                        for (let i = 0; i < index; ++i) top += (answers.itemAt(i) ? answers.itemAt(i).implicitHeight : 0) + 8
                        return top
                    }
                    signal clicked()
                    onClicked: { popup.chosen = modelData.key; popup.close() }

                    VButton {
                        id: filled
                        visible: answer.primary
                        anchors.fill: parent
                        look: WsLooks.primary
                        text: answer.modelData.label
                        onTapped: answer.clicked()
                    }
                    WsInkSurface {
                        id: quiet
                        visible: !answer.primary
                        anchors.fill: parent
                        radius: 11
                        border.width: 1
                        border.color: AppColors.divider
                        implicitWidth: quietText.implicitWidth + 28
                        implicitHeight: Math.max(filled.implicitHeight, quietText.implicitHeight + 22)
                        onClicked: answer.clicked()
                        VText {
                            id: quietText
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, quiet.width - 20)
                            text: answer.modelData.label
                            horizontalAlignment: Text.AlignHCenter
                            color: AppColors.textBody
                            font.pixelSize: 13.5 * AppTypography.scale
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
