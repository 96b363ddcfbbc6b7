pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account

// "Delete account": what goes, the proof of who the user is, and the red button at the foot.
Item {
    id: screen
    objectName: "deleteAccountScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property bool narrow: WsPaint.isNarrow(width)

    DeleteAccountScreenState { id: viewState }

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }
    // The page's own reading flags say which block shows; the spinner and the failed load centre in the window.
    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        loadingShown: viewState.loading
        failedShown: !viewState.loading && !viewState.loaded && viewState.errorText !== ""
        emptyShown: false
        loadedShown: true
        barItem: PageBar {
            id: bar
            look: WsBarLook {}
            title: "Delete account"
            backShown: Navigator.depth > 1 && !viewState.deleting
            onBackTapped: Navigator.pop()
            Component.onCompleted: AppTheme.syncBrightness()
        }

        loadingContent: WsSpinner {
            objectName: "deleteAccountLoading"
            anchors.centerIn: parent
        }
        failedContent: Column {
            width: Math.min(parent.width - 48, 440)
            anchors.centerIn: parent
            spacing: 16
            VText {
                objectName: "deleteAccountLoadError"
                width: parent.width
                text: viewState.errorText
                color: AppColors.textPrimary
                font.pixelSize: 14 * screen.s
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            RetryAction {
                objectName: "deleteAccountTryAgain"
                anchors.horizontalCenter: parent.horizontalCenter
                font.family: AppTypography.family
                font.pixelSize: 13.5 * AppTypography.scale
                font.weight: 700
                color: WsPaint.accentInk
                borderColor: WsPaint.accentInk
                borderWidth: 1
                radius: 11
                padding: 18
                minHeight: 0
                height: Math.max(40, implicitHeight + 4)
                onRetried: viewState.reload()
            }
        }

        Flickable {
            id: flick
            objectName: "deleteAccountBody"
            visible: viewState.loaded
            anchors.top: parent.top
            anchors.bottom: footerBar.top
            width: parent.width
            clip: true
            contentHeight: body.height + 64

            Column {
                id: body
                readonly property real pad: screen.narrow ? 16 : 24
                width: Math.min(flick.width - 2 * pad, 640)
                x: (flick.width - width) / 2
                y: 32
                spacing: 16

                // The title is the top bar's on a phone.
                AccountPageTitle {
                    visible: !screen.narrow
                    width: parent.width
                    text: "Delete account"
                }
                WsListCard {
                    objectName: "deletesCard"
                    width: parent.width
                    AccountCardTitle { text: "This permanently deletes" }
                    Item {
                        implicitHeight: lines.height + 28
                        Column {
                            id: lines
                            x: 16
                            y: 12
                            width: parent.width - 32
                            spacing: 10
                            // A few lines inside a page that scrolls as a whole.
                            Repeater {
                                model: viewState.previewLines
                                delegate: Row {
                                    id: rowDelegate
                                    required property string modelData
                                    required property int index
                                    width: lines.width
                                    spacing: 10
                                    Rectangle {
                                        y: 7 * screen.s
                                        width: 5
                                        height: 5
                                        radius: 2.5
                                        color: AppColors.dangerFg
                                    }
                                    VText {
                                        objectName: "deletionLine" + rowDelegate.index
                                        width: parent.width - 15
                                        text: rowDelegate.modelData
                                        color: AppColors.textPrimary
                                        font.pixelSize: 13.5 * screen.s
                                        lineHeight: 1.3
                                        wrapMode: Text.Wrap
                                    }
                                }
                            }
                        }
                    }
                }

                WsListCard {
                    objectName: "confirmCard"
                    width: parent.width
                    AccountCardTitle { text: "Confirm" }
                    Item {
                        implicitHeight: confirm.height + 28
                        Column {
                            id: confirm
                            x: 16
                            y: 12
                            width: parent.width - 32
                            spacing: 14
                            VText {
                                objectName: "deleteAccountDone"
                                visible: viewState.serverDeleted
                                width: parent.width
                                text: viewState.deletedText
                                color: AppColors.textPrimary
                                font.pixelSize: 13.5 * screen.s
                                wrapMode: Text.Wrap
                            }
                            Column {
                                visible: viewState.asksPassword
                                width: parent.width
                                spacing: 7
                                VText {
                                    width: parent.width
                                    text: "Enter your password to confirm"
                                    color: AppColors.textSecondary
                                    font.pixelSize: 12.5 * screen.s
                                    font.weight: 600
                                    wrapMode: Text.Wrap
                                }
                                TextField {
                                    id: passwordField
                                    objectName: "delete-account-password"
                                    width: parent.width
                                    enabled: !viewState.deleting
                                    echoMode: TextInput.Password
                                    passwordCharacter: "•"
                                    font.family: "Inter"
                                    font.pixelSize: 14 * screen.s
                                    color: AppColors.textPrimary
                                    leftPadding: 14
                                    rightPadding: 14
                                    topPadding: 12
                                    bottomPadding: 12
                                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                    text: viewState.password
                                    onTextEdited: viewState.password = text
                                    onAccepted: if (viewState.canDelete) viewState.confirm()
                                    background: Rectangle {
                                        radius: 11
                                        color: AppColors.surface
                                        border.width: passwordField.activeFocus ? 1.5 : 1
                                        border.color: passwordField.activeFocus ? WsPaint.accent : AppColors.divider
                                    }
                                }
                            }
                            VText {
                                objectName: "deleteAccountBrowser"
                                visible: viewState.browserText !== ""
                                width: parent.width
                                text: viewState.browserText
                                color: AppColors.textPrimary
                                font.pixelSize: 13.5 * screen.s
                                wrapMode: Text.Wrap
                            }
                            Item {
                                id: tick
                                objectName: "delete-account-understood"
                                visible: !viewState.serverDeleted
                                readonly property bool checked: viewState.understood
                                width: parent.width
                                height: Math.max(box.height, tickText.implicitHeight) + 8
                                opacity: viewState.deleting ? 0.5 : 1
                                Rectangle {
                                    id: box
                                    y: 4
                                    width: 20
                                    height: 20
                                    radius: 5
                                    color: tick.checked ? AppColors.dangerFg : AppColors.surface
                                    border.width: tick.checked ? 0 : 1.5
                                    border.color: AppColors.textSecondary
                                    WsIcon {
                                        visible: tick.checked
                                        anchors.centerIn: parent
                                        name: "check"
                                        size: 14
                                        color: WsDecor.buttonLabel(AppColors.dangerFg)
                                    }
                                }
                                VText {
                                    id: tickText
                                    objectName: "deleteAccountUnderstoodText"
                                    x: box.width + 12
                                    y: 4 + (box.height - Math.min(implicitHeight, box.height)) / 2
                                    width: parent.width - x
                                    text: viewState.understoodText
                                    color: AppColors.textPrimary
                                    font.pixelSize: 13.5 * screen.s
                                    wrapMode: Text.Wrap
                                }
                                WsInkSurface {
                                    anchors.fill: parent
                                    radius: 8
                                    enabled: !viewState.deleting
                                    onClicked: viewState.understood = !viewState.understood
                                }
                            }
                            VText {
                                objectName: "deleteAccountError"
                                visible: viewState.deletionError !== ""
                                width: parent.width
                                text: viewState.deletionError
                                color: AppColors.dangerFg
                                font.pixelSize: 13 * screen.s
                                font.weight: 600
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }

        AccountDangerBar {
            id: footerBar
            visible: viewState.loaded
            width: parent.width
            anchors.bottom: parent.bottom
            height: visible ? implicitHeight : 0
            label: viewState.buttonLabel
            buttonName: "delete-account-confirm"
            busy: viewState.deleting
            tapActive: viewState.canDelete
            onTapped: viewState.confirm()
        }
    }

    Component.onCompleted: viewState.start()
}
