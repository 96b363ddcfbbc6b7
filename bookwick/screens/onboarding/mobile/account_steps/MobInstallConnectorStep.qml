pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.mobile.account_steps
import Velmora.OnboardingKit

// The connector step: how the books reach the cloud from the Windows PC that runs Tally, the download
// link with its copy action, and sharing the set-up message.
//   flow: the flow's state.
MobStepScaffold {
    id: step
    objectName: "mobInstallConnectorStep"
    property var flow: null
    padLeft: 24
    padRight: 24
    padTop: 20
    padBottom: 18

    MobInstallConnectorStepState { id: viewState }
    property alias screenState: viewState

    header: PageBar {
        look: OnbLooks.phoneBar
        title: "Windows connector"
        backShown: true
        onBackTapped: viewState.back()
    }

    MobGradientTile { icon: "desktop"; tileSize: 58; iconSize: 26; radius: 18 }
    Item { width: 1; height: 18 }
    MobStepHeading {
        title: "Your books come\nfrom your Windows PC."
        subtitle: "Tally Prime runs on Windows, so the Velmora connector there does the syncing. Set it up once and the company appears on this phone on its own."
    }
    Item { width: 1; height: 20 }
    MobCard {
        objectName: "installStepsCard"
        width: parent.width
        height: stepsColumn.implicitHeight
        Column {
            id: stepsColumn
            width: parent.width
            Repeater {
                model: viewState.steps
                delegate: Item {
                    id: row
                    required property var model
                    required property int index
                    width: stepsColumn.width
                    height: Math.max(24, rowText.implicitHeight) + 28
                    Rectangle {
                        visible: row.index > 0
                        x: 16
                        width: parent.width - 32
                        height: 1
                        color: AppColors.onboardingBorder
                    }
                    Rectangle {
                        x: 16
                        y: 14
                        width: 24
                        height: 24
                        radius: 12
                        color: AppColors.blueTint
                        OnbText {
                            anchors.centerIn: parent
                            text: String(row.model.number)
                            textStyle: AppTypography.text(12, { weight: 700, color: AppColors.deepBlue })
                        }
                    }
                    Column {
                        id: rowText
                        x: 52
                        y: 14
                        width: parent.width - 52 - 16
                        spacing: 3
                        OnbText {
                            objectName: "installStepTitle" + row.model.number
                            width: parent.width
                            text: row.model.title
                            wrapMode: Text.Wrap
                            textStyle: AppTypography.text(14, { weight: 600 })
                        }
                        OnbText {
                            objectName: "installStepDetail" + row.model.number
                            width: parent.width
                            text: row.model.detail
                            wrapMode: Text.Wrap
                            textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted, height: 1.45 })
                        }
                    }
                }
            }
        }
    }
    Item { width: 1; height: 14 }
    MobCard {
        objectName: "installLinkCard"
        fill: AppColors.phoneStepGreyCard
        radius: 14
        width: parent.width
        height: linkColumn.implicitHeight + 28
        Column {
            id: linkColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8
            Item {
                width: parent.width
                height: Math.max(captionRow.implicitHeight, copyAction.implicitHeight)
                Row {
                    id: captionRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    MobStepIcon { name: "download"; size: 14; color: AppColors.onboardingMuted; anchors.verticalCenter: parent.verticalCenter }
                    OnbText {
                        text: "DOWNLOAD LINK  ·  WINDOWS"
                        textStyle: AppTypography.text(10, { weight: 700, color: AppColors.onboardingMuted, spacing: 1.0 })
                    }
                }
                Item {
                    id: copyAction
                    objectName: "installCopyLink"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: copyRow.implicitWidth + 12
                    implicitHeight: copyRow.implicitHeight + 8
                    width: implicitWidth
                    height: implicitHeight
                    WsInkSurface {
                        anchors.fill: parent
                        radius: 6
                        ink: AppColors.onboardingBrandInk
                        onClicked: viewState.copyLink()
                    }
                    Row {
                        id: copyRow
                        anchors.centerIn: parent
                        spacing: 5
                        MobStepIcon { name: "copy"; size: 14; color: AppColors.onboardingBrandInk; anchors.verticalCenter: parent.verticalCenter }
                        OnbText { text: "Copy"; textStyle: AppTypography.text(12.5, { weight: 600, color: AppColors.onboardingBrandInk }) }
                    }
                }
            }
            TextEdit {
                objectName: "installLink"
                width: parent.width
                text: viewState.link
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WrapAnywhere
                font.pixelSize: 13 * AppTypography.scale
                font.family: "Inter"
                color: AppColors.deepBlue
            }
        }
    }
    Item { width: 1; height: 14 }
    OnbText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Sharing sends to WhatsApp, email or anything else on this phone."
        textStyle: AppTypography.text(12, { color: AppColors.faint, height: 1.4 })
    }

    footer: [
        VButton {
            role: VButton.Primary
            look: OnbLooks.phone
            objectName: "installShare"
            text: "Share the download link"
            iconName: "send"
            onTapped: viewState.share()
        },
        Item { width: 1; height: 8 },
        VButton {
            role: VButton.Secondary
            look: OnbLooks.phoneOutline
            objectName: "installContinue"
            text: "Continue"
            onTapped: viewState.next()
        }
    ]

    Component.onCompleted: viewState.start(flow)
}
