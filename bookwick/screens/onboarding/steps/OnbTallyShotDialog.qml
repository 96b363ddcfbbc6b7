import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// One manual step's picture full size: a white sheet 40 in from the window's edges over a dark blue veil,
// with the step's number and text and a close button. Opened only for a step whose picture is there.
//   number, text, picture (a file URL).
Popup {
    id: popup
    objectName: "connectTallyShotDialog"
    property int number: 0
    property string text: ""
    property url picture
    signal answered()

    parent: Overlay.overlay
    x: 40
    y: 40
    width: parent ? parent.width - 80 : 400
    height: parent ? parent.height - 80 : 300
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onClosed: answered()
    Overlay.modal: Rectangle { color: Qt.rgba(AppColors.deepBlue.r, AppColors.deepBlue.g, AppColors.deepBlue.b, 0.72) }
    background: Rectangle { color: AppColors.surface; radius: 18 }

    // The step's number, text and close button over the picture: apart from the popup, so nothing in its deferred
    // content has an id.
    component ShotBody: Item {
        id: shot
        property int number
        property string text
        property url picture
        signal closeTapped()
        Item {
            id: head
            x: 24
            y: 20
            width: parent.width - 48
            height: Math.max(36, headText.height)
            Rectangle {
                id: circle
                width: 30
                height: 30
                radius: 15
                anchors.verticalCenter: parent.verticalCenter
                color: AppColors.blueTint
                OnbText {
                    anchors.centerIn: parent
                    text: shot.number
                    textStyle: AppTypography.text(13, { color: AppColors.onboardingBrandInk, weight: 700 })
                }
            }
            OnbText {
                id: headText
                objectName: "connectTallyShotDialogText"
                x: circle.width + 12
                width: closeButton.x - x - 12
                anchors.verticalCenter: parent.verticalCenter
                text: shot.text
                textStyle: AppTypography.text(15, { weight: 600 })
                wrapMode: Text.Wrap
            }
            Item {
                id: closeButton
                objectName: "connectTallyShotClose"
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                WsIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 18
                    color: AppColors.onboardingMuted
                }
                VTapArea {
                    radius: 18
                    Accessible.name: "Close"
                    onTapped: shot.closeTapped()
                }
            }
        }
        Image {
            x: 24
            y: head.y + head.height + 16
            width: parent.width - 48
            height: parent.height - y - 24
            source: shot.picture
            fillMode: Image.PreserveAspectFit
        }
    }

    contentItem: ShotBody {
        number: popup.number
        text: popup.text
        picture: popup.picture
        onCloseTapped: popup.close()
    }
}
