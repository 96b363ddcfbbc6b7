pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Account

// "Signed-in devices": this device, the others with a sign-out each, and signing out all others.
Item {
    id: screen
    objectName: "signedInDevicesScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property bool narrow: WsPaint.isNarrow(width)

    SignedInDevicesScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/Account/SignOutDeviceDialog.qml" }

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
        loadingShown: !viewState.listed && viewState.loadError === ""
        failedShown: !viewState.listed && viewState.loadError !== ""
        emptyShown: false
        loadedShown: true
        barItem: PageBar {
            id: bar
            look: WsBarLook {}
            title: "Signed-in devices"
            backShown: Navigator.depth > 1
            onBackTapped: Navigator.pop()
            Component.onCompleted: AppTheme.syncBrightness()
        }

        // No list yet: the progress, or the failed load with its retry.
        loadingContent: WsSpinner {
            objectName: "devicesLoading"
            anchors.centerIn: parent
        }
        failedContent: Column {
            width: Math.min(parent.width - 48, 440)
            anchors.centerIn: parent
            spacing: 16
            VText {
                objectName: "devicesLoadError"
                width: parent.width
                text: viewState.loadError
                color: AppColors.textPrimary
                font.pixelSize: 14 * screen.s
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            RetryAction {
                objectName: "devicesTryAgain"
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
                enabled: !viewState.loading
                opacity: enabled ? 1 : 0.5
                onRetried: viewState.reload()
            }
        }

        Flickable {
            id: flick
            objectName: "devicesBody"
            visible: viewState.listed
            anchors.top: parent.top
            anchors.bottom: footerBar.visible ? footerBar.top : parent.bottom
            width: parent.width
            clip: true
            contentHeight: body.height + 64
            // Pulling the top of the list down reloads it.
            onDragEnded: if (contentY < -72) viewState.reload()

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
                    text: "Signed-in devices"
                }
                VText {
                    objectName: "devicesIntro"
                    width: parent.width
                    text: "Phones, computers and browsers signed in to your account. Sign out any you do not recognise."
                    color: AppColors.textSecondary
                    font.pixelSize: 13.5 * screen.s
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                }
                WsListCard {
                    objectName: "thisDeviceCard"
                    width: parent.width
                    AccountCardTitle { text: "This device"; textName: "thisDeviceTitle" }
                    // A handful of devices inside a page that scrolls as a whole: every row is in sight anyway.
                    Repeater {
                        model: viewState.thisDevice
                        delegate: SignedInDeviceRow {}
                    }
                }
                WsListCard {
                    objectName: "otherDevicesCard"
                    width: parent.width
                    AccountCardTitle { text: viewState.otherTitle; textName: "otherDevicesTitle" }
                    Item {
                        visible: viewState.noOthers
                        implicitHeight: noOthers.implicitHeight + 28
                        VText {
                            id: noOthers
                            objectName: "noOtherDevices"
                            x: 16
                            y: 14
                            width: parent.width - 32
                            text: "No other device is signed in."
                            color: AppColors.textSecondary
                            font.pixelSize: 13 * screen.s
                            wrapMode: Text.Wrap
                        }
                    }
                    Repeater {
                        model: viewState.otherDevices
                        delegate: SignedInDeviceRow {
                            id: other
                            signOutControl: true
                            signOutActive: !viewState.busy
                            onSignOutTapped: viewState.signOut(other.deviceId)
                        }
                    }
                }
                WsFooterNote {
                    objectName: "devicesNote"
                    width: parent.width
                    text: "A device you sign out stops working within a minute. If it is switched off or offline, it stops as soon as it connects again."
                }
            }
        }

        AccountDangerBar {
            id: footerBar
            visible: viewState.listed && !viewState.noOthers
            width: parent.width
            anchors.bottom: parent.bottom
            label: "Sign out all other devices"
            buttonName: "signed-in-devices-sign-out-all"
            busy: viewState.allBusy
            tapActive: !viewState.busy
            onTapped: viewState.signOutOthers()
        }
    }

    Component.onCompleted: viewState.start()
}
