pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// One card of the phone sheet from its worked-out record: heading, rows, paging controls, secondary rows
// and the total. The controls are named from their words within the card ("Show less", "Load more").
OnbCard {
    id: root
    required property var card
    required property var sheetState
    objectName: "voucher-sheet-card-" + card.key

    Column {
        width: parent.width
        spacing: 0

        // The ledger card's own header: a tap opens or closes its rows.
        Item {
            objectName: "voucher-sheet-ledger-toggle"
            visible: root.card.toggle.length > 0
            width: parent.width
            height: visible ? Math.max(28, toggleText.implicitHeight) : 0
            Accessible.role: Accessible.Button
            Accessible.name: root.card.toggle
            StyledText {
                id: toggleText
                role: "rowName"
                anchors.left: parent.left
                anchors.right: chevron.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: root.card.toggle
                wrapMode: Text.Wrap
            }
            InfoSheetGlyph {
                id: chevron
                objectName: "voucher-sheet-ledger-chevron"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                kind: "chevronRight"
                rotation: root.card.open ? -90 : 0
                color: AppColors.muted
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.sheetState.toggleLedgers()
            }
        }
        Item { width: 1; height: 4; visible: root.card.summary.length > 0 }
        StyledText {
            objectName: "voucher-sheet-ledger-summary"
            role: "caption"
            width: parent.width
            visible: root.card.summary.length > 0
            text: root.card.summary
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 6; visible: root.card.toggle.length > 0 && root.card.rows.length > 0 }

        VoucherSheetSectionHead {
            visible: root.card.title.length > 0
            height: visible ? implicitHeight : 0
            title: root.card.title
            trailing: root.card.trailing
        }
        StyledText {
            objectName: "voucher-sheet-goods-note"
            role: "caption"
            width: parent.width
            visible: root.card.note.length > 0
            text: root.card.note
            bottomPadding: 4
            wrapMode: Text.Wrap
        }
        Repeater {
            model: root.card.rows
            delegate: VoucherSheetRow {
                required property var modelData
                objectName: "voucher-sheet-row"
                label: modelData.label
                sub: modelData.sub
                value: modelData.value
                tappable: modelData.tappable
                onTapped: root.sheetState.openLedger(modelData.ledger)
            }
        }
        // Paging: load more at the start, what is left beside it, "Show less" at the end.
        Item {
            objectName: "voucher-sheet-controls"
            visible: root.card.load.length > 0 || root.card.less
            width: parent.width
            height: visible ? Math.max(load.implicitHeight, less.implicitHeight, leftText.implicitHeight) : 0
            OnbTextAction {
                id: load
                objectName: root.card.key === "goods" ? "voucher-sheet-load-items" : "Load more"
                visible: root.card.load.length > 0
                anchors.left: parent.left
                width: Math.min(implicitWidth, parent.width - (less.visible ? less.implicitWidth + 10 : 0))
                label: root.card.load
                onTapped: root.sheetState.loadMore(root.card.key)
            }
            StyledText {
                id: leftText
                objectName: "voucher-sheet-left"
                role: "caption"
                visible: root.card.left.length > 0
                anchors.left: load.right
                anchors.leftMargin: 10
                anchors.right: less.visible ? less.left : parent.right
                anchors.rightMargin: less.visible ? 10 : 0
                anchors.verticalCenter: load.verticalCenter
                text: root.card.left
                wrapMode: Text.Wrap
            }
            OnbTextAction {
                id: less
                objectName: "Show less"
                visible: root.card.less
                anchors.right: parent.right
                label: "Show less"
                onTapped: root.sheetState.showLess(root.card.key)
            }
        }
        Repeater {
            model: root.card.secondary
            delegate: VoucherSheetRow {
                required property var modelData
                objectName: "voucher-sheet-secondary"
                label: modelData.label
                value: modelData.value
                muted: true
            }
        }
        Rectangle {
            visible: root.card.hasTotal
            width: parent.width
            height: 1
            color: AppColors.border
        }
        VoucherSheetRow {
            objectName: "voucher-sheet-total"
            visible: root.card.hasTotal
            height: visible ? implicitHeight : 0
            total: true
            label: root.card.hasTotal ? root.card.total.label : ""
            value: root.card.hasTotal ? root.card.total.value : ""
        }
    }
}
