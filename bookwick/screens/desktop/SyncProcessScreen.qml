pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.CompanyFetch
import Velmora.DesktopWidgets
import Velmora.Desktop
import Velmora.SyncControls

// The desktop "Sync Process" tab: Tally's readiness, the company synced and its history on the left; the
// ways to get companies, the pending vouchers, the cloud copy and the data controls on the right (below,
// under 1180 wide). Everything it says comes from its state.
Rectangle {
    id: screen
    objectName: "syncProcessScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property real pad: width >= 1000 ? 32 : 20
    readonly property real gap: 20
    color: AppColors.background

    SyncProcessScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: viewState.start()

    // The sync runs, the clean-up and auto-sync: the section hands its parts, placed below with loaders.
    SyncControlsSection { id: section }
    readonly property SyncControlsParts parts: section.parts
    // A part that may have nothing to say takes no gap then.
    function partShown(part) { return part !== null && part.shown }

    // The period of the synced company, given to its card's header only while there is one.
    property Item periodPillView: DPill {
        objectName: "activeCompanyPeriod"
        dot: true
        label: viewState.periodPill
        background: AppColors.infoBg
        foreground: AppColors.infoFg
    }

    Flickable {
        id: flick
        objectName: "syncProcessScroll"
        anchors.fill: parent
        visible: !fetchButton.screenState.hidden
        contentWidth: width
        contentHeight: body.height + 2 * screen.pad
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        Column {
            id: body
            x: screen.pad
            y: screen.pad
            width: Math.max(0, flick.width - 2 * screen.pad)
            spacing: 24
            onWidthChanged: viewState.pageWidth = width
            Component.onCompleted: viewState.pageWidth = width

            DPageHeader {
                objectName: "syncProcessHeader"
                width: body.width
                title: "Sync Process"
                subtitle: "Pull your books from Tally on this PC and keep the cloud copy current."
                trailing: BoundLoader {
                    objectName: "setupGuidePillSlot"
                    sourceComponent: screen.parts.setupGuidePill
                }
            }

            Item {
                id: columns
                width: body.width
                height: viewState.twoColumns ? Math.max(left.height, right.height)
                                             : left.height + screen.gap + right.height
                Column {
                    id: left
                    width: viewState.twoColumns ? columns.width - 404 - screen.gap : columns.width
                    spacing: screen.gap

                    TallyConnectionCard {
                        width: left.width
                        viewState: viewState
                    }

                    // ---- active company ----
                    DCard {
                        id: companyCard
                        objectName: "activeCompanyCard"
                        width: left.width
                        onWidthChanged: viewState.companyCardWidth = width
                        Component.onCompleted: viewState.companyCardWidth = width
                        DCardHeader {
                            title: "ACTIVE COMPANY"
                            trailing: viewState.periodPill !== "" ? screen.periodPillView : null
                        }
                        // The picker with the sync buttons at its right, or above them under 560 wide.
                        Item {
                            id: pickerRow
                            objectName: "companyPickerRow"
                            visible: viewState.hasSelectable
                            property bool fillWidth: true
                            implicitHeight: viewState.pickerBesideButtons
                                            ? Math.max(picker.height, buttonsSlot.height)
                                            : picker.height + 10 + buttonsSlot.height
                            Rectangle {
                                id: picker
                                objectName: "companyPicker"
                                width: viewState.pickerBesideButtons ? pickerRow.width - buttonsSlot.width - 12 : pickerRow.width
                                implicitHeight: Math.max(56, pickerText.implicitHeight + 20)
                                radius: 12
                                color: pickerArea.containsMouse ? DesktopUi.chip : DesktopUi.surface
                                border.width: 1
                                border.color: DesktopUi.line
                                WsIcon {
                                    id: pickerIcon
                                    x: 14
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "building"
                                    size: 20
                                    color: DesktopUi.accent
                                }
                                Column {
                                    id: pickerText
                                    x: pickerIcon.x + pickerIcon.width + 12
                                    width: Math.max(0, picker.width - x - 40)
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    VText {
                                        objectName: "companyPickerTitle"
                                        width: parent.width
                                        text: viewState.pickerTitle
                                        font.pixelSize: 14 * screen.s
                                        font.weight: Font.DemiBold
                                        color: DesktopUi.text
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                    VText {
                                        objectName: "companyPickerMeta"
                                        width: parent.width
                                        text: viewState.pickerMeta
                                        font.pixelSize: 12 * screen.s
                                        color: DesktopUi.muted
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                                WsIcon {
                                    anchors.right: parent.right
                                    anchors.rightMargin: 14
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron-down"
                                    size: 18
                                    color: DesktopUi.muted
                                }
                                MouseArea {
                                    id: pickerArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: viewState.openCompanyMenu()
                                }
                            }
                            BoundLoader {
                                id: buttonsSlot
                                objectName: "syncButtonsSlot"
                                x: viewState.pickerBesideButtons ? pickerRow.width - width : 0
                                y: viewState.pickerBesideButtons ? (pickerRow.implicitHeight - height) / 2 : picker.height + 10
                                sourceComponent: screen.parts.syncButtons
                            }
                        }
                        Rectangle {
                            objectName: "noCompaniesNote"
                            visible: !viewState.hasSelectable
                            property bool fillWidth: true
                            implicitHeight: noteText.implicitHeight + 24
                            radius: 12
                            color: DesktopUi.chip
                            WsIcon {
                                id: noteIcon
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                name: "building"
                                size: 18
                                color: DesktopUi.muted
                            }
                            VText {
                                id: noteText
                                x: noteIcon.x + noteIcon.width + 10
                                width: Math.max(0, parent.width - x - 14)
                                anchors.verticalCenter: parent.verticalCenter
                                text: "No companies on this device yet. Fetch them from Tally or from your cloud workspace to start syncing."
                                wrapMode: Text.Wrap
                                font.pixelSize: 12.5 * screen.s
                                color: DesktopUi.muted
                            }
                        }
                        BoundLoader {
                            objectName: "tallyStatusTagSlot"
                            property bool fillWidth: true
                            // Takes no gap in the card while it has nothing to say.
                            visible: screen.partShown(item)
                            sourceComponent: screen.parts.tallyStatusTag
                        }
                        BoundLoader {
                            objectName: "progressRowSlot"
                            property bool fillWidth: true
                            visible: screen.partShown(item)
                            sourceComponent: screen.parts.progressRow
                        }
                    }

                    // ---- history ----
                    DCard {
                        id: historyCard
                        objectName: "syncHistoryCard"
                        width: left.width
                        DCardHeader {
                            title: "SYNC HISTORY"
                            trailing: DTextLink {
                                objectName: "syncHistoryRefresh"
                                label: "Refresh"
                                icon: "refresh"
                                iconSize: 14
                                tapActive: true
                                onTapped: viewState.refreshHistory()
                            }
                        }
                        DEmptyNote {
                            objectName: "syncHistoryNote"
                            visible: viewState.historyNote !== ""
                            text: viewState.historyNote
                        }
                        SyncHistoryTable { screenState: viewState }
                    }
                }

                Column {
                    id: right
                    x: viewState.twoColumns ? left.width + screen.gap : 0
                    y: viewState.twoColumns ? 0 : left.height + screen.gap
                    width: viewState.twoColumns ? 404 : columns.width
                    spacing: screen.gap

                    CompanyFetch {
                        id: fetchButton
                        width: right.width
                        onFetched: viewState.dataChanged()
                        builder: Component {
                            Column {
                                id: fetchParts
                                property var parts: null
                                spacing: 10
                                DSectionLabel { text: "GET COMPANIES" }
                                DActionRow {
                                    objectName: "fetchFromTallyRow"
                                    width: fetchParts.width
                                    bordered: true
                                    icon: "sync"
                                    tint: AppColors.iconBgBlue
                                    accent: AppColors.infoFg
                                    title: fetchParts.parts && fetchParts.parts.tallyBusy ? "Fetching companies from Tally…" : "Fetch Companies from Tally"
                                    subtitle: fetchParts.parts && fetchParts.parts.tallyRestriction ? fetchParts.parts.tallyRestriction : "Read the company list open in Tally on this PC"
                                    busy: !!fetchParts.parts && fetchParts.parts.tallyBusy
                                    chevron: !(fetchParts.parts && fetchParts.parts.tallyBusy)
                                    tapActive: fetchParts.parts && !fetchParts.parts.tallyBusy && !fetchParts.parts.cloudBusy
                                    onTapped: fetchParts.parts.fetchFromTally()
                                }
                                DActionRow {
                                    objectName: "fetchFromCloudRow"
                                    width: fetchParts.width
                                    bordered: true
                                    icon: "cloud"
                                    tint: AppColors.iconBgPurple
                                    accent: DesktopUi.accent
                                    title: fetchParts.parts && fetchParts.parts.cloudBusy ? "Fetching companies from Cloud…" : "Fetch Companies from Cloud"
                                    subtitle: "Books your team has already uploaded"
                                    busy: !!fetchParts.parts && fetchParts.parts.cloudBusy
                                    chevron: !(fetchParts.parts && fetchParts.parts.cloudBusy)
                                    tapActive: fetchParts.parts && !fetchParts.parts.tallyBusy && !fetchParts.parts.cloudBusy
                                    onTapped: fetchParts.parts.fetchFromCloud()
                                }
                            }
                        }
                    }

                    DActionRow {
                        objectName: "pendingVouchersRow"
                        width: right.width
                        bordered: true
                        icon: "inbox"
                        tint: AppColors.iconBgGreen
                        accent: AppColors.successFg
                        title: "Pending Vouchers"
                        subtitle: "Fetch mobile vouchers and write them into Tally"
                        chevron: true
                        tapActive: true
                        onTapped: viewState.openPendingVouchers()
                    }

                    DCard {
                        id: autoSyncCard
                        objectName: "autoSyncCard"
                        width: right.width
                        Item {
                            property bool fillWidth: true
                            implicitHeight: Math.max(autoText.implicitHeight, autoToggle.implicitHeight)
                            Column {
                                id: autoText
                                width: Math.max(0, parent.width - autoToggle.width - 12)
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                VText {
                                    width: parent.width
                                    text: "Auto Sync"
                                    font.pixelSize: 14 * screen.s
                                    font.weight: Font.DemiBold
                                    color: DesktopUi.text
                                }
                                VText {
                                    objectName: "autoSyncStatus"
                                    width: parent.width
                                    text: screen.parts.autoSyncStatusText
                                    font.pixelSize: 12 * screen.s
                                    color: DesktopUi.muted
                                    wrapMode: Text.Wrap
                                }
                            }
                            DToggle {
                                id: autoToggle
                                objectName: "autoSyncToggle"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                value: screen.parts.autoSyncOn
                                changeActive: screen.parts.autoSyncToggleActive
                                onToggled: (on) => screen.parts.toggleAutoSync(on)
                            }
                        }
                        DDivider {}
                        Flow {
                            property bool fillWidth: true
                            spacing: 8
                            VText {
                                objectName: "autoSyncEvery"
                                // As tall as the chips, so its line sits on theirs.
                                height: everyChips.count > 0 && everyChips.itemAt(0) ? everyChips.itemAt(0).height : implicitHeight
                                verticalAlignment: Text.AlignVCenter
                                text: "Every"
                                font.pixelSize: 12.5 * screen.s
                                color: DesktopUi.muted
                            }
                            Repeater {
                                id: everyChips
                                // Four fixed chips.
                                model: viewState.intervalChips
                                delegate: DChip {
                                    required property var model
                                    objectName: "autoSyncChip" + model.minutes
                                    label: model.label
                                    readonly property bool current: model.minutes === screen.parts.autoSyncMinutes
                                    background: current ? DesktopUi.accent : null
                                    foreground: current ? "white" : null
                                    tapActive: screen.parts.autoSyncIntervalActive
                                    onTapped: screen.parts.changeAutoSyncInterval(model.minutes)
                                }
                            }
                        }
                    }

                    DCard {
                        objectName: "cloudCopyCard"
                        width: right.width
                        DSectionLabel { text: "THIS COMPANY IN THE CLOUD" }
                        Repeater {
                            // Four fixed facts.
                            model: viewState.cloudFacts
                            delegate: DStatRow {
                                required property var model
                                objectName: "cloudFact"
                                icon: model.icon
                                label: model.label
                                value: model.value
                            }
                        }
                    }

                    DCard {
                        objectName: "dataControlsCard"
                        width: right.width
                        borderColor: AppColors.dangerBg
                        DSectionLabel { text: "DATA CONTROLS" }
                        BoundLoader {
                            objectName: "cleanUpCardSlot"
                            property bool fillWidth: true
                            sourceComponent: screen.parts.cleanUpCard
                        }
                        DActionRow {
                            objectName: "deleteCloudDataRow"
                            icon: "delete"
                            tint: AppColors.dangerBg
                            accent: AppColors.dangerFg
                            titleColor: AppColors.dangerFg
                            title: "Delete Data from Cloud"
                            subtitle: "Removes this company's uploaded books"
                            busy: viewState.deleting
                            tapActive: true
                            onTapped: viewState.deleteCloudData()
                        }
                    }
                }
            }
        }
    }
}
