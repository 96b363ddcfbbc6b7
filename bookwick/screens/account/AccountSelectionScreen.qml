import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.Account

// The workspace picker: the page head, then loading, the error card, or the list with the one to resume.
Rectangle {
    id: page
    objectName: "accountSelectionScreen"
    color: AppColors.background
    property alias screenState: viewState
    readonly property bool narrow: width < 720
    readonly property real s: AppTypography.scale
    AccountSelectionScreenState { id: viewState }

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: bottomBar.visible ? bottomBar.height : 0
        contentHeight: column.implicitHeight + 48
        clip: true
        ColumnLayout {
            id: column
            x: page.narrow ? 16 : 32
            y: 24
            width: Math.min(page.width - 2 * x, 960)
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    VText {
                        objectName: "pageTitle"
                        Layout.fillWidth: true
                        text: "Choose a workspace"
                        font.pixelSize: 24 * page.s
                        font.bold: true
                        wrapMode: Text.WordWrap
                    }
                    VText {
                        objectName: "pageSubtitle"
                        Layout.fillWidth: true
                        text: page.narrow ? "One firm or client group per workspace."
                                          : "A workspace is one firm or client group. It decides which companies, team roles and cloud data you see."
                        color: AppColors.textSecondary
                        font.pixelSize: 14 * page.s
                        wrapMode: Text.WordWrap
                    }
                }
                Button {
                    objectName: "newWorkspaceButton"
                    visible: !page.narrow
                    text: "+ New workspace"
                    font.pixelSize: 14 * page.s
                }
            }

            BusyIndicator {
                objectName: "loadingIndicator"
                visible: viewState.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }

            // The list could not refresh.
            Rectangle {
                objectName: "errorCard"
                visible: !viewState.loading && viewState.errorText !== ""
                Layout.fillWidth: true
                implicitHeight: errorColumn.implicitHeight + 32
                radius: 12
                color: AppColors.surface
                border.color: AppColors.dangerBg
                ColumnLayout {
                    id: errorColumn
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 10
                    VText {
                        objectName: "errorTitle"
                        Layout.fillWidth: true
                        text: "⚠ Workspace list could not refresh"
                        font.bold: true
                        font.pixelSize: 16 * page.s
                        wrapMode: Text.WordWrap
                    }
                    VText {
                        objectName: "errorText"
                        Layout.fillWidth: true
                        text: viewState.errorText
                        color: AppColors.textSecondary
                        font.pixelSize: 14 * page.s
                        wrapMode: Text.WordWrap
                    }
                    VText {
                        objectName: "freshSignInText"
                        visible: viewState.saved.id === undefined
                        Layout.fillWidth: true
                        text: "No previous workspace is saved on this device, so Velmora needs a fresh sign-in before opening cloud-scoped data."
                        color: AppColors.textSecondary
                        font.pixelSize: 14 * page.s
                        wrapMode: Text.WordWrap
                    }
                    Rectangle {
                        objectName: "savedPanel"
                        visible: viewState.saved.id !== undefined
                        Layout.fillWidth: true
                        implicitHeight: savedColumn.implicitHeight + 24
                        radius: 10
                        color: AppColors.iconBgBlue
                        border.color: AppColors.infoBg
                        ColumnLayout {
                            id: savedColumn
                            x: 12; y: 12
                            width: parent.width - 24
                            spacing: 2
                            VText {
                                Layout.fillWidth: true
                                text: "Saved workspace on this device"
                                color: AppColors.infoFg
                                font.bold: true
                                font.pixelSize: 12 * page.s
                                wrapMode: Text.WordWrap
                            }
                            VText {
                                objectName: "savedName"
                                Layout.fillWidth: true
                                text: viewState.saved.name ?? ""
                                font.bold: true
                                font.pixelSize: 14 * page.s
                                elide: Text.ElideRight
                            }
                            VText {
                                Layout.fillWidth: true
                                text: (viewState.saved.roleLabel ?? "") + " · " + (viewState.saved.summary ?? "")
                                color: AppColors.textSecondary
                                font.pixelSize: 12 * page.s
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Button { objectName: "retryButton"; text: "↻ Retry"; font.pixelSize: 14 * page.s; onClicked: viewState.retry() }
                        Button {
                            objectName: "continueButton"
                            visible: viewState.saved.id !== undefined
                            text: "Continue to app"
                            font.pixelSize: 14 * page.s
                        }
                    }
                }
            }

            // Where the user left off.
            Rectangle {
                objectName: "resumeCard"
                visible: !viewState.loading && viewState.errorText === "" && viewState.resume.id !== undefined
                Layout.fillWidth: true
                implicitHeight: resumeColumn.implicitHeight + 32
                radius: 12
                color: AppColors.surface
                border.color: AppColors.divider
                ColumnLayout {
                    id: resumeColumn
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 4
                    VText {
                        Layout.fillWidth: true
                        text: "WHERE YOU LEFT OFF"
                        color: AppColors.textSecondary
                        font.pixelSize: 11 * page.s
                        font.bold: true
                    }
                    VText {
                        objectName: "resumeName"
                        Layout.fillWidth: true
                        text: viewState.resume.name ?? ""
                        font.pixelSize: 18 * page.s
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    VText {
                        Layout.fillWidth: true
                        text: viewState.resume.roleLabel ?? ""
                        color: AppColors.textSecondary
                        font.pixelSize: 13 * page.s
                        wrapMode: Text.WordWrap
                    }
                }
            }

            // The invitation error never hides the workspaces.
            Rectangle {
                objectName: "invitationWarning"
                visible: !viewState.loading && viewState.invitationError !== ""
                Layout.fillWidth: true
                implicitHeight: warnText.implicitHeight + 24
                radius: 10
                color: AppColors.iconBgAmber
                border.color: AppColors.warningBg
                VText {
                    id: warnText
                    x: 12; y: 12
                    width: parent.width - 24
                    text: "ⓘ " + viewState.invitationError
                    color: AppColors.warningFg
                    font.pixelSize: 13 * page.s
                    wrapMode: Text.WordWrap
                }
            }

            ColumnLayout {
                objectName: "invitationSection"
                visible: !viewState.loading && viewState.errorText === "" && viewState.invitations.length > 0
                Layout.fillWidth: true
                spacing: 8
                VText {
                    text: "INVITATIONS · " + viewState.invitations.length
                    color: AppColors.textSecondary
                    font.pixelSize: 12 * page.s
                    font.bold: true
                }
                Repeater {
                    model: viewState.invitations
                    delegate: WsRowView { objectName: "invitationRow"; Layout.fillWidth: true; row: modelData; scale_: page.s }
                }
            }

            VText {
                objectName: "sectionHeading"
                visible: !viewState.loading && viewState.errorText === "" && viewState.hasWorkspaces
                Layout.fillWidth: true
                text: viewState.heading
                color: AppColors.textSecondary
                font.pixelSize: 12 * page.s
                font.bold: true
            }
            Repeater {
                model: !viewState.loading && viewState.errorText === "" ? viewState.rows : []
                delegate: WsRowView { objectName: "workspaceRow"; Layout.fillWidth: true; row: modelData; scale_: page.s }
            }
            Rectangle {
                objectName: "noMatchCard"
                visible: !viewState.loading && viewState.errorText === "" && viewState.hasWorkspaces && viewState.rows.length === 0
                Layout.fillWidth: true
                implicitHeight: noMatch.implicitHeight + 32
                radius: 12
                color: AppColors.surface
                border.color: AppColors.divider
                ColumnLayout {
                    id: noMatch
                    x: 16; y: 16
                    width: parent.width - 32
                    VText { Layout.fillWidth: true; text: "Nothing in this filter yet"; font.bold: true; font.pixelSize: 14 * page.s; wrapMode: Text.WordWrap }
                    VText { Layout.fillWidth: true; text: "Clear the search and the filter to see every workspace again."; color: AppColors.textSecondary; font.pixelSize: 13 * page.s; wrapMode: Text.WordWrap }
                }
            }
            VText {
                objectName: "footerNote"
                visible: !viewState.loading && viewState.errorText === "" && viewState.hasWorkspaces
                Layout.fillWidth: true
                text: "Deleting a workspace removes its cloud data for everyone in it — that is why it sits in the row menu, not on the row itself."
                color: AppColors.textSecondary
                font.pixelSize: 12 * page.s
                wrapMode: Text.WordWrap
            }
            Rectangle {
                objectName: "emptyCard"
                visible: !viewState.loading && viewState.errorText === "" && !viewState.hasWorkspaces && viewState.saved.id === undefined
                Layout.fillWidth: true
                implicitHeight: emptyColumn.implicitHeight + 32
                radius: 12
                color: AppColors.surface
                border.color: AppColors.divider
                ColumnLayout {
                    id: emptyColumn
                    x: 16; y: 16
                    width: parent.width - 32
                    VText { objectName: "emptyTitle"; Layout.fillWidth: true; text: "No workspace found for this login."; font.bold: true; font.pixelSize: 14 * page.s; wrapMode: Text.WordWrap }
                    VText { Layout.fillWidth: true; text: "Tap New workspace, then fetch companies from Tally."; color: AppColors.textSecondary; font.pixelSize: 13 * page.s; wrapMode: Text.WordWrap }
                }
            }
        }
    }

    // On a phone the main action sits at the bottom.
    Rectangle {
        id: bottomBar
        objectName: "bottomBar"
        visible: page.narrow && !viewState.loading && viewState.errorText === ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: bottomButton.implicitHeight + 24
        color: AppColors.surface
        Button {
            id: bottomButton
            objectName: "newWorkspaceBottomButton"
            anchors.centerIn: parent
            width: parent.width - 32
            text: "+ New workspace"
            font.pixelSize: 15 * page.s
        }
    }

    Component.onCompleted: viewState.start()
}
