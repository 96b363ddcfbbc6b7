pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmora
import Velmora.Shell
import Velmora.SyncStrip
import Velmora.CompanySwitcher
import Velmora.NotificationBell
import Velmora.Mobile
import Velmora.Report
import Velmora.Support
import Velmora.BottomTabRow
import Velmora.DemoTour

// The frame around the signed-in app: the desktop and the phone layouts over one state.
Rectangle {
    id: shell
    objectName: "appShell"
    property bool isMobile: false
    property alias screenState: viewState
    color: AppColors.background

    AppShellState { id: viewState; isMobile: shell.isMobile }
    // Builds the synced company's phone decks out of sight while a full sync's prebuild runs.
    DeckPrebuildHost {}
    // Where the sample books' tour runs: over this page.
    DemoTourHost { id: tourHost; page: shell; blurSource: phone }
    Component.onCompleted: {
        viewState.setTourContext(tourHost)
        viewState.start()
    }

    readonly property var icons: ({
        "Sync Process": "↻", "Profile": "☺", "Home": "⌂", "Analytics": "◔", "Reports": "▤"
    })

    // ---- desktop ----
    ColumnLayout {
        objectName: "desktopLayout"
        visible: !viewState.isMobile
        anchors.fill: parent
        spacing: 0

        SyncProgressStrip {
            objectName: "desktopSyncStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }
        Rectangle {
            objectName: "topBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            color: AppColors.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 28
                anchors.rightMargin: 28
                spacing: 0
                Rectangle {
                    objectName: "brandSquare"
                    Layout.preferredWidth: 30; Layout.preferredHeight: 30; radius: 8
                    color: AppColors.brand
                    VText { anchors.centerIn: parent; text: AppInfo.title.charAt(0); color: "white"; font.pixelSize: 15; font.bold: true }
                }
                Item { Layout.preferredWidth: 10 }
                VText {
                    objectName: "brandTitle"
                    text: AppInfo.title
                    font.pixelSize: 17 * AppTypography.scale
                    font.bold: true
                    font.letterSpacing: -0.2
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
                // The GST hub works on the engine's own companies, not the selected Tally company.
                Item {
                    objectName: "gstDataButton"
                    Layout.preferredWidth: gstDataLabel.implicitWidth + 24
                    Layout.preferredHeight: Math.max(36, gstDataLabel.implicitHeight + 14)
                    VText {
                        id: gstDataLabel
                        anchors.centerIn: parent
                        text: "GST Data"
                        color: AppColors.brandInk
                        font.pixelSize: 13.5 * AppTypography.scale
                        font.weight: Font.DemiBold
                    }
                    VTapArea {
                        radius: 8
                        Accessible.name: "GST Data"
                        onTapped: Navigator.open(ScreenIds.gstReturns)
                    }
                }
                // The Question Bank of the open company, until the assistant that hosts it is built.
                Item {
                    objectName: "questionBankButton"
                    visible: viewState.canViewBooks && viewState.companyGuid !== ""
                    Layout.leftMargin: 4
                    Layout.preferredWidth: questionBankLabel.implicitWidth + 24
                    Layout.preferredHeight: Math.max(36, questionBankLabel.implicitHeight + 14)
                    VText {
                        id: questionBankLabel
                        anchors.centerIn: parent
                        text: "Question Bank"
                        color: AppColors.brandInk
                        font.pixelSize: 13.5 * AppTypography.scale
                        font.weight: Font.DemiBold
                    }
                    VTapArea {
                        radius: 8
                        Accessible.name: "Question Bank"
                        onTapped: Navigator.open(ScreenIds.finalQuestionBank, { companyGuid: viewState.companyGuid,
                                                                                companyName: viewState.companyName })
                    }
                }
                Item { Layout.preferredWidth: 12 }
                CompanySwitcherChip {
                    objectName: "companySwitcherChip"
                    Layout.maximumWidth: Math.max(120, shell.width * 0.4)
                }
                Item { Layout.preferredWidth: 12 }
                NotificationBell {
                    objectName: "notificationBell"
                    openCompany: guid => viewState.openCompany(guid)
                }
            }
        }

        StackLayout {
            objectName: "desktopContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: Math.min(viewState.currentTab, 1)
            Repeater {
                model: viewState.isMobile ? 0 : viewState.tabLabels.length
                ScreenSlot { required property int index; screenId: viewState.tabScreenIds[index] || "" }
            }
        }

        Rectangle {
            objectName: "bottomStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(50, 30 + 16 * AppTypography.scale)
            color: AppColors.surface
            Rectangle { anchors.top: parent.top; width: parent.width; height: 1; color: AppColors.line }
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 28
                height: parent.height
                spacing: 24
                Repeater {
                    model: viewState.isMobile ? [] : viewState.tabLabels
                    Item {
                        required property var modelData
                        required property int index
                        id: deskTab
                        objectName: "desktopTab_" + modelData
                        readonly property bool selected: viewState.currentTab === index
                        readonly property color tint: selected ? AppColors.brandInk : AppColors.mutedText
                        width: tabRow.implicitWidth + 8
                        height: parent.height
                        Rectangle { visible: deskTab.selected; width: parent.width; height: 2.5; color: AppColors.brand }
                        Row {
                            id: tabRow
                            anchors.centerIn: parent
                            spacing: 8
                            VText { text: shell.icons[deskTab.modelData]; font.family: "DejaVu Sans"; font.pixelSize: 16; color: deskTab.tint; anchors.verticalCenter: parent.verticalCenter }
                            VText {
                                text: deskTab.modelData
                                font.pixelSize: 14 * AppTypography.scale
                                font.weight: deskTab.selected ? Font.DemiBold : Font.Medium
                                color: deskTab.tint
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        VTapArea {
                            objectName: "desktopTabTap"
                            radius: 6
                            Accessible.name: deskTab.modelData
                            onTapped: viewState.goToTab(deskTab.modelData)
                        }
                    }
                }
            }
        }
    }

    // ---- phone ----
    Item {
        id: phone
        objectName: "phoneLayout"
        visible: viewState.isMobile
        anchors.fill: parent

        SyncProgressStrip {
            id: phoneStrip
            objectName: "phoneSyncStrip"
            width: parent.width
        }
        // A member who may move books but not read them sees this in place of the tabs.
        BoundLoader {
            objectName: "syncOnlyPhone"
            anchors.top: phoneStrip.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            active: viewState.isMobile && !viewState.canViewBooks
            visible: active
            sourceComponent: Component { SyncOnlyPhoneScreen {} }
        }

        // The pages end at the bar proper: only the raised part of the Ask disc overlaps them.
        StackLayout {
            objectName: "phoneContent"
            visible: viewState.canViewBooks
            anchors.top: phoneStrip.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: tabBar.top
            anchors.bottomMargin: -tabBar.rise
            currentIndex: Math.max(0, Math.min(viewState.currentTab, 3))
            Repeater {
                model: viewState.isMobile ? 4 : 0
                ScreenSlot {
                    required property int index
                    objectName: "phoneTabContent_" + index
                    screenId: viewState.tabScreenIds[index] || ""
                    key: viewState.tabKeys[index] || ""
                    screenProperties: ({ "title": viewState.noCompanyTitle(index), "shellState": viewState })
                }
            }
        }

        RaisedTabBar {
            id: tabBar
            visible: viewState.canViewBooks
            anchors.bottom: parent.bottom
            width: parent.width
            height: implicitHeight
            tabs: viewState.isMobile ? Array.from(viewState.tabLabels, label => ({ "label": label, "objectName": "phoneTab_" + label })) : []
            currentIndex: viewState.currentTab
            hasAskButton: viewState.showAskButton
            onTabTapped: (index) => viewState.onBottomNavTapped(index)
            onAskTapped: viewState.askVelmora()
        }

        // What the tab pages leave under their last row: the floating buttons, the 16 under them and 16 over
        // them.
        Binding {
            target: viewState
            property: "floatingRoom"
            value: viewState.isMobile && floatingButtons.visible && floatingButtons.height > 0
                   ? floatingButtons.height + 32 : 0
        }

        // The floating buttons: WhatsApp support above the shell's own (on Home: add a voucher, or ask about
        // the sample books), and alone where the shell has none. They sit level with the bar proper, clear
        // of the raised disc.
        WhatsAppFabAbove {
            id: floatingButtons
            objectName: "phoneFloatingButtons"
            visible: viewState.canViewBooks
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: tabBar.y + tabBar.rise - height - 16

            Rectangle {
                id: fab
                objectName: viewState.floatingButton + "Fab"
                visible: viewState.floatingButton !== "none"
                height: 48
                width: fabText.implicitWidth + 40
                radius: 24
                color: AppColors.brand
                VText {
                    id: fabText
                    objectName: "floatingButtonLabel"
                    anchors.centerIn: parent
                    text: viewState.floatingButtonLabel
                    color: "white"
                    font.pixelSize: 14 * AppTypography.scale
                    font.weight: Font.ExtraBold
                }
                VTapArea {
                    objectName: "floatingButtonTap"
                    Accessible.name: fabText.text
                    onTapped: {
                        if (viewState.floatingButton === "askVelmora") viewState.askVelmora()
                        else Navigator.open(viewState.floatingButtonScreen, {})
                    }
                }
            }
        }
    }
}
