import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.Account

// "Team & roles": who can open the selected workspace's books, for a viewer who may manage them.
Rectangle {
    id: page
    objectName: "accountSettingsScreen"
    color: AppColors.background
    property alias screenState: viewState
    readonly property bool narrow: width < 720
    readonly property real s: AppTypography.scale
    AccountSettingsScreenState { id: viewState; host: page }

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
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    VText {
                        objectName: "teamEyebrow"
                        visible: text !== ""
                        Layout.fillWidth: true
                        text: viewState.eyebrow
                        color: AppColors.textSecondary
                        font.pixelSize: 11 * page.s
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    VText {
                        objectName: "teamTitle"
                        Layout.fillWidth: true
                        text: page.narrow ? "Who has access" : "Team & roles"
                        font.pixelSize: 24 * page.s
                        font.bold: true
                        wrapMode: Text.WordWrap
                    }
                    VText {
                        objectName: "teamSubtitle"
                        Layout.fillWidth: true
                        text: page.narrow ? viewState.subtitleNarrow : viewState.subtitleWide
                        color: AppColors.textSecondary
                        font.pixelSize: 14 * page.s
                        wrapMode: Text.WordWrap
                    }
                }
                Button {
                    objectName: "inviteButton"
                    visible: !page.narrow && viewState.hasWorkspace && viewState.mayManage
                    enabled: !viewState.loading && !viewState.busy
                    text: "+ Invite member"
                    font.pixelSize: 14 * page.s
                    onClicked: viewState.invite()
                }
            }

            BusyIndicator { visible: viewState.loading; running: visible; Layout.alignment: Qt.AlignHCenter }

            Rectangle {
                objectName: "messageCard"
                visible: !viewState.loading && (!viewState.hasWorkspace || !viewState.mayManage || !viewState.hasMembers)
                Layout.fillWidth: true
                implicitHeight: messageColumn.implicitHeight + 32
                radius: 12
                color: AppColors.surface
                border.color: AppColors.divider
                ColumnLayout {
                    id: messageColumn
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 4
                    VText {
                        objectName: "messageTitle"
                        Layout.fillWidth: true
                        text: !viewState.hasWorkspace ? "No workspace is open"
                              : !viewState.mayManage ? "You cannot manage team access here"
                              : "Nobody else has access yet"
                        font.bold: true
                        font.pixelSize: 15 * page.s
                        wrapMode: Text.WordWrap
                    }
                    VText {
                        objectName: "messageBody"
                        Layout.fillWidth: true
                        text: !viewState.hasWorkspace ? "Choose a workspace first — team access is scoped to one workspace at a time."
                              : !viewState.mayManage ? viewState.restriction
                              : "Tap Invite member and they get access the moment they sign in with the email you invite."
                        color: AppColors.textSecondary
                        font.pixelSize: 13 * page.s
                        wrapMode: Text.WordWrap
                    }
                }
            }

            TextField {
                objectName: "teamSearch"
                visible: !viewState.loading && viewState.mayManage
                Layout.fillWidth: true
                placeholderText: "Search people by email"
                font.pixelSize: 14 * page.s
                onTextEdited: viewState.search = text
            }
            Flow {
                visible: !viewState.loading && viewState.mayManage
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: viewState.segments
                    delegate: Button {
                        objectName: "teamSegment"
                        text: modelData.label + " · " + modelData.count
                        checkable: true
                        checked: index === viewState.filter
                        font.pixelSize: 13 * page.s
                        onClicked: viewState.filter = index
                    }
                }
            }
            Rectangle {
                objectName: "teamNoMatch"
                visible: !viewState.loading && viewState.mayManage && viewState.hasMembers && viewState.rows.length === 0
                Layout.fillWidth: true
                implicitHeight: noMatchColumn.implicitHeight + 32
                radius: 12
                color: AppColors.surface
                border.color: AppColors.divider
                ColumnLayout {
                    id: noMatchColumn
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 4
                    VText { objectName: "teamNoMatchTitle"; Layout.fillWidth: true; text: viewState.noMatchTitle; font.bold: true; font.pixelSize: 15 * page.s; wrapMode: Text.WordWrap }
                    VText { Layout.fillWidth: true; text: "Clear the search and the filter to see everyone again."; color: AppColors.textSecondary; font.pixelSize: 13 * page.s; wrapMode: Text.WordWrap }
                }
            }
            VText {
                objectName: "teamHeading"
                visible: !viewState.loading && viewState.mayManage && viewState.rows.length > 0
                Layout.fillWidth: true
                text: page.narrow ? viewState.headingNarrow : viewState.headingWide
                color: AppColors.textSecondary
                font.pixelSize: 12 * page.s
                font.bold: true
            }
            Repeater {
                model: viewState.loading ? [] : viewState.rows
                delegate: Rectangle {
                    objectName: "memberRow"
                    Layout.fillWidth: true
                    implicitHeight: memberColumn.implicitHeight + 20
                    radius: 10
                    color: AppColors.surface
                    border.color: AppColors.divider
                    ColumnLayout {
                        id: memberColumn
                        x: 12; y: 10
                        width: parent.width - 24
                        spacing: 4
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            VText {
                                objectName: "memberEmail"
                                Layout.fillWidth: true
                                text: modelData.email
                                font.bold: true
                                font.pixelSize: 14 * page.s
                                elide: Text.ElideRight
                            }
                            VText {
                                objectName: "memberTrailing"
                                visible: text !== ""
                                text: modelData.trailing
                                color: AppColors.textSecondary
                                font.pixelSize: 12 * page.s
                            }
                            VText {
                                objectName: "memberMenu"
                                visible: modelData.menu.length > 0
                                text: "⋮"
                                font.pixelSize: 18 * page.s
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 6
                            visible: modelData.chips.length > 0
                            Repeater {
                                model: modelData.chips
                                delegate: Rectangle {
                                    width: chipText.implicitWidth + 14
                                    height: chipText.implicitHeight + 6
                                    radius: height / 2
                                    color: AppColors.iconBgPurple
                                    VText { id: chipText; objectName: "memberChip"; anchors.centerIn: parent; text: modelData.label; font.pixelSize: 11 * page.s }
                                }
                            }
                        }
                        VText {
                            objectName: "memberMeta"
                            Layout.fillWidth: true
                            text: modelData.meta
                            color: AppColors.textSecondary
                            font.pixelSize: 12 * page.s
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
            VText {
                objectName: "teamFooter"
                visible: !viewState.loading && viewState.mayManage
                Layout.fillWidth: true
                text: "Removing someone ends their access to this workspace's cloud data the moment you confirm — which is why it sits in the row menu, not on the row."
                color: AppColors.textSecondary
                font.pixelSize: 12 * page.s
                wrapMode: Text.WordWrap
            }
        }
    }

    Rectangle {
        id: bottomBar
        objectName: "teamBottomBar"
        visible: page.narrow && viewState.hasWorkspace && viewState.mayManage && !viewState.loading
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: bottomButton.implicitHeight + 24
        color: AppColors.surface
        Button {
            id: bottomButton
            anchors.centerIn: parent
            width: parent.width - 32
            text: "+ Invite member"
            enabled: !viewState.busy
            font.pixelSize: 15 * page.s
            onClicked: viewState.invite()
        }
    }

    Component.onCompleted: viewState.start()
}
