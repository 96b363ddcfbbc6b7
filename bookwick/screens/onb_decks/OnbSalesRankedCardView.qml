pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// One ranked card of the sales deck: in the deck form a compact card with badges, in the plain form the kit's
// kicker and rank rows. Its words, rows and actions come from the card object.
OnbCard {
    id: root
    property OnbSalesRankedCard card: null
    property bool bento: true
    signal reveal()
    signal collapse()
    readonly property var ctx: AppTypography.context
    padding: 14

    Column {
        width: parent.width
        spacing: 0
        StyledText {
            visible: root.bento
            text: root.card ? root.card.title.toUpperCase() : ""
            font: AppTypography.deck(root.ctx, 11, 700, AppColors.muted).font
            color: AppColors.muted
            bottomPadding: 8
        }
        OnbKicker {
            visible: !root.bento
            label: root.card ? root.card.title : ""
        }
        Repeater {
            model: root.card ? root.card.rows : null
            delegate: Item {
                id: row
                required property int position
                required property string label
                required property string amount
                required property real share
                required property real value
                width: root.width - 2 * root.inset
                height: root.bento ? Math.max(badge.height, name.implicitHeight) + 16 : rank.implicitHeight
                Rectangle {
                    visible: root.bento
                    width: parent.width
                    height: 1
                    color: AppColors.border
                }
                Rectangle {
                    id: badge
                    visible: root.bento
                    y: 8
                    width: Math.max(22, badgeText.implicitWidth + 8)
                    height: width
                    radius: width / 2
                    color: row.position === 0 ? AppColors.positiveGreen : AppColors.fill
                    StyledText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: String(row.position + 1)
                        font: AppTypography.deck(root.ctx, 11, 700).font
                        color: row.position === 0 ? AppColors.card : AppColors.body
                    }
                }
                StyledText {
                    id: name
                    visible: root.bento
                    x: badge.width + 10
                    y: 8
                    width: parent.width - x - figure.width - 10
                    wrapMode: Text.Wrap
                    text: row.label
                    font: AppTypography.deck(root.ctx, 13, 600).font
                    color: AppColors.ink
                }
                StyledText {
                    id: figure
                    visible: root.bento
                    anchors.right: parent.right
                    y: 8
                    text: row.amount
                    font: AppTypography.deck(root.ctx, 13, 700).font
                    color: AppColors.ink
                }
                OnbRankRow {
                    id: rank
                    visible: !root.bento
                    width: parent.width
                    index: row.position
                    count: root.card ? root.card.rows.count : 1
                    name: row.label
                    amount: row.value
                    share: row.share
                }
            }
        }
        StyledText {
            visible: root.card && root.card.rows.count === 0
            width: parent.width
            wrapMode: Text.Wrap
            topPadding: 10
            bottomPadding: 10
            text: root.card ? root.card.emptyText : ""
            font: AppTypography.deck(root.ctx, 12, 400, AppColors.muted).font
            color: AppColors.muted
        }
        Item {
            width: parent.width
            height: footerRow.height
            visible: root.card && (root.card.footer !== "" || root.card.revealLabel !== "" || root.card.canCollapse)
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            Row {
                id: footerRow
                width: parent.width
                spacing: 8
                topPadding: 8
                StyledText {
                    objectName: "sales-ranked-footer"
                    width: parent.width - actions.width - 8
                    wrapMode: Text.Wrap
                    lineHeight: 1.35
                    text: root.card ? (root.bento ? root.card.footer
                                                  : root.card.showingLine !== "" && root.card.note !== ""
                                                    ? root.card.showingLine + " " + root.card.note
                                                    : root.card.showingLine + root.card.note) : ""
                    font: AppTypography.deck(root.ctx, 11, 400, AppColors.muted).font
                    color: AppColors.muted
                }
                Column {
                    id: actions
                    StyledText {
                        objectName: "sales-ranked-reveal"
                        visible: root.card && root.card.revealLabel !== ""
                        anchors.right: parent.right
                        topPadding: 4
                        bottomPadding: 4
                        text: root.card ? root.card.revealLabel : ""
                        font: AppTypography.deck(root.ctx, 12, 600, AppColors.accent).font
                        color: AppColors.accent
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        MouseArea { anchors.fill: parent; onClicked: root.reveal() }
                    }
                    StyledText {
                        objectName: "sales-ranked-less"
                        visible: root.card && root.card.canCollapse
                        anchors.right: parent.right
                        topPadding: 4
                        bottomPadding: 4
                        text: "Show less"
                        font: AppTypography.deck(root.ctx, 12, 600, AppColors.accent).font
                        color: AppColors.accent
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        MouseArea { anchors.fill: parent; onClicked: root.collapse() }
                    }
                }
            }
        }
    }
}
