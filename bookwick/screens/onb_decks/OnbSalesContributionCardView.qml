pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// Where the period's sales came from against last year, by customer and item: the waiting box, the failure
// card, or the answer with its view switch, rows and "Load next". Its words and bars come from the card object.
Column {
    id: root
    property OnbSalesContributionCard card: null
    signal chooseView(int view)
    signal loadMore()
    signal retry()
    signal openRow(int index)
    readonly property var ctx: AppTypography.context
    readonly property int stage: card ? card.stage : 0
    width: parent ? parent.width : implicitWidth
    spacing: 0

    // Waiting, with nothing to show yet.
    Rectangle {
        objectName: "sales-contribution-skeleton"
        visible: root.stage === 1
        width: parent.width
        height: visible ? 280 : 0
        radius: 16
        color: AppColors.card
        border.color: AppColors.border
        StyledText {
            anchors.centerIn: parent
            text: "Reading the comparison"
            font: AppTypography.caption(root.ctx).font
            color: AppColors.muted
        }
    }

    OnbCard {
        objectName: "sales-contribution-failed"
        visible: root.stage === 2
        Column {
            width: parent.width
            spacing: 6
            OnbHeroLabel { label: "Where sales came from" }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "The comparison could not be read. Your Sales Summary above is unaffected."
                font: AppTypography.caption(root.ctx).font
                color: AppColors.muted
            }
            RetryAction {
                objectName: "sales-contribution-try-again"
                readonly property var linkStyle: AppTypography.style("labelStrong", AppTypography.context)
                font: linkStyle.font
                color: linkStyle.color
                padding: 0
                minHeight: 0
                onRetried: root.retry()
                Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
            }
        }
    }

    OnbDataCrossfade {
        visible: root.stage === 3
        width: parent.width
        height: visible ? implicitHeight : 0
        dataKey: root.card ? root.card.fadeKey : ""
        opacity: root.card && root.card.dimmed ? 0.62 : 1
        delegate: OnbCard {
            objectName: "sales-contribution-card"
            width: root.width
            Column {
                width: parent.width
                spacing: 10
                Column {
                    width: parent.width
                    spacing: 2
                    OnbHeroLabel { label: "Where sales came from" }
                    StyledText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Top three for the selected period. Open any row for detail."
                        font: AppTypography.caption(root.ctx).font
                        color: AppColors.muted
                    }
                }
                OnbSegmented {
                    objectName: "sales-contribution-views"
                    width: parent.width
                    values: [0, 1, 2]
                    labels: ["Customers", "Items", "Places"]
                    value: root.card ? root.card.view : 0
                    onChanged: (choice) => root.chooseView(choice)
                }
                StyledText {
                    objectName: "sales-contribution-empty"
                    visible: root.card && root.card.emptyLine !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.card ? root.card.emptyLine : ""
                    font: AppTypography.caption(root.ctx).font
                    color: AppColors.muted
                }
                Column {
                    width: parent.width
                    spacing: 0
                    Repeater {
                        model: root.card ? root.card.rows : null
                        delegate: Column {
                            id: row
                            required property string rowKey
                            required property int position
                            required property string label
                            required property string amount
                            required property string shareLine
                            required property string previousLine
                            required property string changeLine
                            required property real change
                            required property real bar
                            width: parent.width
                            Rectangle {
                                visible: row.position > 0
                                x: 18
                                width: parent.width - 18
                                height: 1
                                color: AppColors.border
                            }
                            Rectangle {
                                objectName: row.rowKey
                                width: parent.width
                                height: rowColumn.height + 16
                                radius: 10
                                color: "transparent"
                                Accessible.role: Accessible.Button
                                Accessible.name: row.label + " " + row.amount
                                Column {
                                    id: rowColumn
                                    y: 8
                                    width: parent.width
                                    spacing: 3
                                    Item {
                                        width: parent.width
                                        height: Math.max(nameText.height, figureText.height)
                                        StyledText {
                                            width: 18
                                            text: String(row.position + 1)
                                            font: AppTypography.metric(root.ctx, AppColors.muted, 12.5).font
                                            color: AppColors.muted
                                        }
                                        OnbLedgerName {
                                            id: nameText
                                            x: 18
                                            width: parent.width - 18 - figureText.width - 8 - 16
                                            name: row.label
                                            maxLines: 2
                                        }
                                        StyledText {
                                            id: figureText
                                            anchors.right: parent.right
                                            anchors.rightMargin: 18
                                            text: row.amount
                                            font: AppTypography.metric(root.ctx, AppColors.ink, 14).font
                                            color: AppColors.ink
                                        }
                                        OnbGlyph {
                                            kind: "chevronDown"
                                            rotation: -90
                                            width: 14
                                            height: 14
                                            color: AppColors.accent
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                        }
                                    }
                                    StyledText {
                                        x: 18
                                        width: parent.width - 18
                                        wrapMode: Text.Wrap
                                        text: row.shareLine
                                        font: AppTypography.caption(root.ctx).font
                                        color: AppColors.muted
                                    }
                                    StyledText {
                                        visible: row.previousLine !== ""
                                        x: 18
                                        width: parent.width - 18
                                        wrapMode: Text.Wrap
                                        text: row.previousLine
                                        font: AppTypography.caption(root.ctx).font
                                        color: AppColors.muted
                                    }
                                    StyledText {
                                        visible: row.changeLine !== ""
                                        x: 18
                                        width: parent.width - 18
                                        wrapMode: Text.Wrap
                                        text: row.changeLine
                                        font: AppTypography.caption(root.ctx).font
                                        color: AppColors.deltaColor(0, row.change)
                                    }
                                    Rectangle {
                                        x: 18
                                        width: parent.width - 18
                                        height: 6
                                        radius: 4
                                        color: AppColors.track
                                        Rectangle {
                                            width: parent.width * row.bar
                                            height: parent.height
                                            radius: 4
                                            color: AppColors.shade(0, row.position, root.card ? root.card.rows.count : 1)
                                        }
                                    }
                                }
                                MouseArea { anchors.fill: parent; onClicked: root.openRow(row.position) }
                            }
                        }
                    }
                }
                Column {
                    visible: root.card && root.card.loadLabel !== ""
                    width: parent.width
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    OnbTextAction {
                        objectName: root.card ? root.card.loadKey : ""
                        width: parent.width
                        label: root.card ? root.card.loadLabel : ""
                        onTapped: root.loadMore()
                    }
                }
                OnbBasisLine {
                    objectName: "sales-contribution-reason"
                    visible: text !== ""
                    width: parent.width
                    text: root.card ? root.card.reasonLine : ""
                }
                OnbBasisLine {
                    objectName: "sales-contribution-basis"
                    visible: text !== ""
                    width: parent.width
                    text: root.card ? root.card.basisLine : ""
                }
            }
        }
    }
}
