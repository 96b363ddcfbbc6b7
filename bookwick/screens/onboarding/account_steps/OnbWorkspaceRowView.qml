import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// One workspace in the step's list: a round mark (ticked: blue with a white check), the name on one line
// with its role pill, and the access line under them; the colours come with the row.
Item {
    id: row
    objectName: "onbWorkspaceRow"
    required property string accountId
    required property string name
    required property string role
    required property string access
    required property bool ticked
    required property color rowFill
    required property color nameInk
    required property color pillFill
    required property color pillInk
    property bool tapActive: false
    signal tapped()
    property bool divider: true
    implicitHeight: Math.max(64, texts.height + 28)

    Rectangle {
        anchors.fill: parent
        color: row.rowFill
    }
    Rectangle {
        visible: row.divider
        width: parent.width
        height: 1
        color: AppColors.onboardingBorder
    }
    Rectangle {
        objectName: "onbWorkspaceMark"
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        radius: 10
        color: row.ticked ? AppColors.brand : AppColors.surface
        border.width: row.ticked ? 0 : 1.5
        border.color: AppColors.onboardingBorder
        WsIcon {
            anchors.centerIn: parent
            visible: row.ticked
            name: "check"
            size: 13
            color: AppColors.white
        }
    }
    Column {
        id: texts
        x: 18 + 20 + 14
        width: row.width - x - 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Item {
            width: parent.width
            height: Math.max(nameText.height, pill.height)
            OnbText {
                id: nameText
                objectName: "onbWorkspaceName"
                width: Math.min(implicitWidth, parent.width - pill.width - 8)
                anchors.verticalCenter: parent.verticalCenter
                text: row.name
                textStyle: AppTypography.text(14.5, { color: row.nameInk, weight: 700 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                id: pill
                x: nameText.width + 8
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 16
                height: pillText.implicitHeight + 4
                radius: height / 2
                color: row.pillFill
                border.width: 1
                border.color: AppColors.onboardingBorder
                OnbText {
                    id: pillText
                    anchors.centerIn: parent
                    text: row.role
                    textStyle: AppTypography.text(11, { color: row.pillInk, weight: 600 })
                }
            }
        }
        OnbText {
            objectName: "onbWorkspaceAccess"
            width: parent.width
            text: row.access
            textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted })
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    WsInkSurface {
        anchors.fill: parent
        ink: AppColors.textPrimary
        enabled: row.tapActive
        onClicked: row.tapped()
    }
}
