pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// One phone voucher as the desktop sees it: status, what it means here, facts, lines, narration and the
// support reference. Reads the detail map its state made; keeps nothing.
Column {
    id: detailView
    property var detail: ({})
    property bool sheetMode: false
    signal takeOver(string remoteId)
    signal copy(string remoteId)
    readonly property real s: AppTypography.scale
    readonly property bool roomy: width >= 720
    spacing: 14

    Item {
        width: parent.width
        height: Math.max(headLeft.implicitHeight, headRight.implicitHeight)
        Column {
            id: headLeft
            width: parent.width - headRight.width - 16
            spacing: 6
            DPill { objectName: "inboxDetailPill"; dot: true; label: detailView.detail.pill || ""; background: detailView.detail.pillBg || AppColors.pillBg; foreground: detailView.detail.pillInk || AppColors.textSecondary }
            VText { objectName: "inboxDetailTitle"; width: parent.width; wrapMode: Text.Wrap; text: detailView.detail.title || ""; font.pixelSize: 19 * detailView.s; font.weight: Font.Bold; color: AppColors.textPrimary }
            VText { width: parent.width; wrapMode: Text.Wrap; text: detailView.detail.partyLine || ""; font.pixelSize: 12.5 * detailView.s; color: AppColors.textSecondary }
            VText { objectName: "inboxDetailNoNumber"; visible: detailView.detail.noNumber === true; text: "Tally gives it the next number"; font.pixelSize: 11.5 * detailView.s; color: AppColors.textSecondary }
        }
        Column {
            id: headRight
            anchors.right: parent.right
            spacing: 4
            DSectionLabel { anchors.right: parent.right; text: "VOUCHER TOTAL" }
            VText { objectName: "inboxDetailTotal"; anchors.right: parent.right; text: detailView.detail.total || ""; font.pixelSize: 20 * detailView.s; font.weight: Font.Bold; color: AppColors.textPrimary }
        }
    }

    Rectangle {
        objectName: "inboxCallout"
        width: parent.width
        height: calloutColumn.implicitHeight + 24
        radius: 12
        color: detailView.detail.calloutBg || AppColors.pillBg
        WsIcon { id: calloutIcon; x: 12; y: 13; name: detailView.detail.calloutIcon || "info"; size: 17 * detailView.s; color: detailView.detail.calloutInk || AppColors.textSecondary }
        Column {
            id: calloutColumn
            anchors.left: calloutIcon.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 12
            spacing: 6
            VText { objectName: "inboxCalloutTitle"; width: parent.width; wrapMode: Text.Wrap; text: detailView.detail.calloutTitle || ""; font.pixelSize: 13.5 * detailView.s; font.weight: Font.Bold; color: detailView.detail.calloutInk || AppColors.textPrimary }
            VText { objectName: "inboxCalloutText"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: detailView.detail.calloutText || ""; font.pixelSize: 12.5 * detailView.s; color: AppColors.textPrimary }
            VText { objectName: "inboxCalloutTallyLine"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: detailView.detail.calloutTallyLine || ""; font.pixelSize: 12 * detailView.s; color: AppColors.textSecondary }
            VButton {
                objectName: "inbox-take-over"
                role: VButton.Secondary
                look: DLooks.ghost
                visible: detailView.detail.takeOver === true
                iconName: "send"
                text: "Write it from this PC"
                enabled: detailView.sheetMode || detailView.detail.takeOverEnabled === true
                onTapped: detailView.takeOver(detailView.detail.remoteId)
            }
        }
    }

    Rectangle { width: parent.width; height: 1; color: AppColors.divider }
    Flow {
        objectName: "inboxFacts"
        width: parent.width
        spacing: 0
        Repeater {
            model: detailView.detail.facts || []
            Column {
                id: columnDelegate
                required property var modelData
                width: detailView.roomy ? detailView.width / 4 : detailView.width / 2
                bottomPadding: 8
                spacing: 2
                VText { text: columnDelegate.modelData.label; font.pixelSize: 11 * detailView.s; color: AppColors.textSecondary }
                VText { width: parent.width - 8; elide: Text.ElideRight; text: columnDelegate.modelData.value; font.pixelSize: 13 * detailView.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
            }
        }
    }
    Rectangle { width: parent.width; height: 1; color: AppColors.divider }

    Column {
        objectName: "inboxItems"
        visible: (detailView.detail.items || []).length > 0
        width: parent.width
        spacing: 4
        DSectionLabel { text: "ITEMS" }
        InboxTableRow { width: parent.width; head: true; cells: ["Item", "Quantity", "Rate (₹)", "Amount (₹)"]; widths: [0, 110, 120, 150] }
        Repeater {
            model: detailView.detail.items || []
            InboxTableRow { required property var modelData; width: detailView.width; cells: [modelData.name, modelData.qty, modelData.rate, modelData.amount]; widths: [0, 110, 120, 150] }
        }
    }

    Column {
        objectName: "inboxLines"
        width: parent.width
        spacing: 4
        DSectionLabel { text: "LEDGER LINES" }
        InboxTableRow { width: parent.width; head: true; cells: ["Particulars", "Debit (₹)", "Credit (₹)"]; widths: [0, 150, 150] }
        Repeater {
            model: detailView.detail.lines || []
            InboxTableRow { required property var modelData; width: detailView.width; cells: [modelData.name, modelData.debit, modelData.credit]; note: modelData.note; widths: [0, 150, 150] }
        }
        InboxTableRow { objectName: "inboxLinesTotal"; width: parent.width; total: true; cells: ["Total", detailView.detail.debitTotal || "", detailView.detail.creditTotal || ""]; widths: [0, 150, 150] }
        VText { objectName: "inboxImbalance"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: detailView.detail.imbalance || ""; font.pixelSize: 12.5 * detailView.s; color: AppColors.dangerFg }
    }

    Column {
        objectName: "inboxNarration"
        visible: (detailView.detail.narration || "") !== ""
        width: parent.width
        spacing: 4
        DSectionLabel { text: "NARRATION" }
        TextEdit { width: parent.width; readOnly: true; selectByMouse: true; wrapMode: Text.Wrap; textFormat: TextEdit.PlainText; text: detailView.detail.narration || ""; font.pixelSize: 13 * detailView.s; color: AppColors.textPrimary }
    }

    Row {
        objectName: "inboxSupportRow"
        spacing: 10
        VText { anchors.verticalCenter: parent.verticalCenter; text: "Support reference"; font.pixelSize: 12 * detailView.s; color: AppColors.textSecondary }
        TextEdit { objectName: "inboxSupportId"; anchors.verticalCenter: parent.verticalCenter; readOnly: true; selectByMouse: true; textFormat: TextEdit.PlainText; text: detailView.detail.remoteId || ""; font.family: "JetBrains Mono"; font.pixelSize: 12 * detailView.s; color: AppColors.textPrimary }
        DChip { objectName: "inboxCopyId"; label: "Copy"; icon: "copy"; tapActive: true; onTapped: detailView.copy(detailView.detail.remoteId) }
    }
}
