import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.GstPhone

// One reconciliation row in a list, drawn from the card `bvpPhoneRowCardMap` makes: the supplier with its
// state pill, the GSTIN, number and date, the pills, the narration, the settled reason and the two amounts.
// Selected (picked for a bulk decision) it takes the selected tint, a blue outline and a check mark.
//   card; selected; tapped(), longPressed().
Rectangle {
    id: rowCard
    objectName: "bvp-phone-row-card"
    property var card: ({})
    property bool selected: false
    signal tapped()
    signal longPressed()
    readonly property real s: AppTypography.scale
    readonly property int rev: BvpPhoneTones.revision
    readonly property var pills: card.pills || []
    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 28
    radius: 14
    color: (rev, selected ? BvpPhoneTones.selectedFill : AppColors.surface)
    border.width: selected ? 1.5 : 1
    border.color: (rev, selected ? BvpPhoneTones.selectedInk : AppColors.divider)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: card.title || ""
    Accessible.onPressAction: rowCard.tapped()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            rowCard.tapped()
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: rowCard.tapped()
        onPressAndHold: rowCard.longPressed()
    }
    VFocusRing {}

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 6
        Item {
            width: parent.width
            implicitHeight: Math.max(title.implicitHeight, pillBox.visible ? statusPill.height : 0,
                                     tick.visible ? tick.height : 0)
            Rectangle {
                id: tick
                objectName: "bvp-phone-row-selected"
                visible: rowCard.selected
                width: 20 * rowCard.s
                height: width
                radius: width / 2
                color: (rowCard.rev, BvpPhoneTones.selectedInk)
                WsIcon { anchors.centerIn: parent; name: "check"; size: 14 * rowCard.s; color: AppColors.surface }
            }
            VText {
                id: title
                objectName: "bvp-phone-row-title"
                x: tick.visible ? tick.width + 8 : 0
                width: parent.width - x - (pillBox.visible ? statusPill.width + 8 : 0)
                text: rowCard.card.title || ""
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font.pixelSize: 14.5 * rowCard.s
                font.weight: Font.Bold
                color: AppColors.textPrimary
            }
            // The state pill keeps at most half the line, so the supplier is never squeezed out.
            Item {
                id: pillBox
                visible: statusPill.label !== ""
                anchors.right: parent.right
                width: parent.width / 2
                height: statusPill.height
                BvpPhonePill {
                    id: statusPill
                    objectName: "bvp-phone-row-status"
                    anchors.right: parent.right
                    label: rowCard.card.statusWords || ""
                    tone: rowCard.card.statusTone ?? BvpPhoneTones.Neutral
                }
            }
        }
        VText {
            objectName: "bvp-phone-row-meta"
            visible: text !== ""
            width: parent.width
            // A line that wraps breaks between its parts, never inside a number or a date.
            text: (rowCard.card.meta || "").split("  ·  ").map(p => p.replace(/ /g, "\u00a0")).join("  ·  ")
            wrapMode: Text.Wrap
            font.family: AppTypography.monoFamily
            font.pixelSize: 11.5 * rowCard.s
            color: AppColors.textSecondary
        }
        Flow {
            objectName: "bvp-phone-row-pills"
            visible: rowCard.pills.length > 0
            width: parent.width
            spacing: 6
            Repeater {
                model: rowCard.pills
                delegate: BvpPhonePill {
                    objectName: "bvp-phone-row-pill"
                    required property var modelData
                    label: modelData.label
                    tone: modelData.tone
                    purple: modelData.purple
                }
            }
        }
        VText {
            objectName: "bvp-phone-row-narration"
            visible: text !== ""
            width: parent.width
            text: rowCard.card.narration || ""
            maximumLineCount: 1
            elide: Text.ElideRight
            font.italic: true
            font.pixelSize: 12.5 * rowCard.s
            color: AppColors.textSecondary
        }
        VText {
            objectName: "bvp-phone-row-settled"
            visible: text !== ""
            width: parent.width
            text: rowCard.card.settled || ""
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font.pixelSize: 12.5 * rowCard.s
            color: AppColors.textPrimary
        }
        // The two amounts side by side, or the portal's under the books' when either figure needs more
        // than half the card.
        Item {
            id: amounts
            readonly property real half: (width - 12) / 2
            readonly property bool stacked: books.valueWidth > half || portal.valueWidth > half
            width: parent.width
            implicitHeight: stacked ? books.implicitHeight + 6 + portal.implicitHeight
                                    : Math.max(books.implicitHeight, portal.implicitHeight)
            BvpPhoneAmount {
                id: books
                objectName: "bvp-phone-row-books"
                width: amounts.stacked ? parent.width : amounts.half
                label: "BOOKS"
                value: rowCard.card.books || ""
            }
            BvpPhoneAmount {
                id: portal
                objectName: "bvp-phone-row-portal"
                x: parent.width - width
                y: amounts.stacked ? books.implicitHeight + 6 : 0
                width: amounts.stacked ? parent.width : amounts.half
                label: "PORTAL"
                value: rowCard.card.portal || ""
                alignEnd: true
            }
        }
    }
}
