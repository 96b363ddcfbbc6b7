import QtQuick
import Velmora
import Velmora.Account
import Velmora.DesktopWidgets

// Every view of the desktop kit, as the sync process and profile screens put them together.
Rectangle {
    id: page
    color: AppColors.background
    readonly property real colWidth: (width - 3 * 24) / 2

    DPageHeader {
        id: header
        x: 24
        y: 20
        width: page.width - 48
        title: "Sync Process"
        subtitle: "Pull your books from Tally on this PC and keep the cloud copy current."
        trailing: DPill { label: "Set-up guide"; icon: "help"; background: AppColors.iconBgBlue; foreground: AppColors.brandInk }
    }

    Column {
        x: 24
        y: header.y + header.height + 20
        width: page.colWidth
        spacing: 16

        DCard {
            width: parent.width
            DCardHeader {
                title: "ACTIVE COMPANY"
                trailing: DChip { label: "Sahyadri Trading"; icon: "building"; dropdown: true; tapActive: true }
            }
            DStatRow { icon: "clock"; label: "Last sync"; value: "Today, 10:42 — 18,204 vouchers" }
            DStatRow { icon: "building"; label: "Company"; value: "Sahyadri Trading and Distribution Company of Western Maharashtra Private Limited" }
            Flow {
                width: parent.width
                spacing: 8
                VButton { role: VButton.Primary; look: DLooks.primary; text: "Sync now"; iconName: "refresh" }
                VButton { role: VButton.Primary; look: DLooks.primary; text: "Syncing"; iconName: "refresh"; busy: true }
                VButton { role: VButton.Primary; look: DLooks.primary; text: "Full sync"; iconName: "cloud"; active: false }
                VButton { role: VButton.Secondary; look: DLooks.ghost; text: "Re-check"; iconName: "refresh" }
                VButton { role: VButton.Secondary; look: DLooks.ghost; text: "Stop"; iconName: "close"; busy: true; active: false; color: AppColors.dangerFg }
            }
            Flow {
                width: parent.width
                spacing: 8
                DPill { label: "Tally connected"; dot: true; icon: "check"; background: AppColors.successBg; foreground: AppColors.successFg }
                DPill { label: "Up to date"; icon: "check"; background: AppColors.infoBg; foreground: AppColors.infoFg }
                DPill { label: "Waiting"; background: DesktopUi.chip; foreground: DesktopUi.muted }
            }
        }
        DCard {
            width: parent.width
            gap: 14
            DCardHeader { title: "AUTO SYNC"; trailing: DToggle { value: true; changeActive: true } }
            Row {
                spacing: 10
                DToggle { value: false; changeActive: true }
                VText { text: "Off, and locked for a viewer"; color: DesktopUi.muted; font.pixelSize: 13 * AppTypography.scale }
                DToggle { value: true }
            }
            Flow {
                width: parent.width
                spacing: 6
                DChip { label: "5 min"; tapActive: true }
                DChip { label: "10 min"; background: AppColors.iconBgBlue; foreground: AppColors.brandInk; weight: Font.Bold; tapActive: true }
                DChip { label: "30 min"; tapActive: true }
                DChip { label: "1 hour" }
            }
            DDivider {}
            DFactStrip {
                facts: ListModel {
                    ListElement { label: "Ledgers"; value: "412" }
                    ListElement { label: "Vouchers"; value: "18,204" }
                    ListElement { label: "Stock items"; value: "96" }
                }
            }
        }
    }

    Column {
        x: 24 + page.colWidth + 24
        y: header.y + header.height + 20
        width: page.colWidth
        spacing: 16

        DCard {
            width: parent.width
            DSectionLabel { text: "DATA CONTROLS" }
            DActionRow {
                icon: "trash"; title: "Clean up deleted vouchers"; subtitle: "Remove from the cloud what was deleted in Tally"
                tint: AppColors.iconBgAmber; accent: AppColors.warningInk; tapActive: true; chevron: true; bordered: true
            }
            DActionRow {
                icon: "refresh"; title: "Checking Tally"; subtitle: "Reading the companies open in Tally"
                tint: AppColors.iconBgBlue; accent: AppColors.brandInk; tapActive: true; busy: true; bordered: true
            }
            Row {
                spacing: 8
                DIconChip { icon: "cloud"; background: AppColors.iconBgBlue; iconColor: AppColors.brandInk }
                DIconChip { icon: "check"; background: AppColors.iconBgGreen; iconColor: AppColors.successFg }
                DIconChip { icon: "warning"; background: AppColors.iconBgRed; iconColor: AppColors.dangerFg }
            }
            DTextLink { label: "Open the set-up guide"; icon: "arrow-forward"; tapActive: true }
        }
        DCard {
            width: parent.width
            gap: 0
            DCardHeader { title: "SYNC HISTORY"; trailing: DTextLink { label: "All"; tapActive: true } }
            Item { width: 1; height: 10 }
            DTableHead {
                columns: ListModel {
                    ListElement { label: "WHEN"; fixedWidth: 120; align: Text.AlignLeft; cellWidth: -1 }
                    ListElement { label: "WHAT"; fixedWidth: -1; align: Text.AlignLeft; cellWidth: -1 }
                    ListElement { label: "ROWS"; fixedWidth: 70; align: Text.AlignRight; cellWidth: -1 }
                    ListElement { label: "RESULT"; fixedWidth: 80; align: Text.AlignLeft; cellWidth: -1 }
                }
            }
            DTableRow {
                DCell { text: "Today 10:42"; cellWidth: 120; color: DesktopUi.text }
                DCell { text: "Incremental sync" }
                DCell { text: "214"; cellWidth: 70; align: Text.AlignRight }
                DCell { text: "Done"; cellWidth: 80; weight: Font.DemiBold; color: AppColors.successFg }
            }
            DTableRow {
                DCell { text: "Yesterday 18:05"; cellWidth: 120; color: DesktopUi.text }
                DCell { text: "Full sync of every month of the financial year" }
                DCell { text: "18,204"; cellWidth: 70; align: Text.AlignRight }
                DCell { text: "Failed"; cellWidth: 80; weight: Font.DemiBold; color: AppColors.dangerFg }
            }
            Item { width: 1; height: 10 }
            DEmptyNote { text: "Reading the sync log…" }
        }
    }
}
