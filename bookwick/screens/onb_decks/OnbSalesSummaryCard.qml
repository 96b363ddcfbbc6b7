pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// The sales deck's primary card: in the deck form the story card over the statement tiles, otherwise the
// total card with its chart and statement. Every text comes from the summary object.
Column {
    id: root
    property OnbSalesSummary summary: null
    property bool bento: true
    signal selectPoint(int index)
    readonly property var ctx: AppTypography.context
    readonly property bool stackTiles: AppTypography.deck(root.ctx, 10, 400).font.pixelSize > 13
    width: parent ? parent.width : implicitWidth
    spacing: 12

    component DeckText: StyledText {
        property real px: 11
        property int w: 400
        property color ink: AppColors.muted
        font: AppTypography.deck(root.ctx, px, w, ink).font
        color: ink
        wrapMode: Text.Wrap
    }

    component Chip: Rectangle {
        objectName: "sales-delta-chip"
        radius: 12
        width: chipText.implicitWidth + 20
        height: chipText.implicitHeight + 8
        color: root.summary.deltaTone > 0 ? AppColors.gainFill : root.summary.deltaTone < 0 ? AppColors.lossFill : AppColors.fill
        Accessible.name: root.summary.deltaLabel
        StyledText {
            id: chipText
            anchors.centerIn: parent
            text: (root.summary.deltaTone > 0 ? "\u2197 " : root.summary.deltaTone < 0 ? "\u2198 " : "\u2192 ")
                  + (root.summary.deltaTone === 0 ? "No change" : root.summary.deltaText)
            font: AppTypography.deck(root.ctx, 13, 700).font
            color: root.summary.deltaTone > 0 ? AppColors.gainInk : root.summary.deltaTone < 0 ? AppColors.lossInk : AppColors.muted
        }
    }

    component ChartBlock: Column {
        width: parent.width
        spacing: 4
        visible: root.summary.chartShown
        OnbChart {
            width: parent.width
            points: root.summary.points
            compare: root.summary.comparePoints
            family: OnbKit.Income
            selected: root.summary.selected
            line: root.summary.lineChart
            deck: root.bento
            onSelectRequested: index => root.selectPoint(index)
        }
        StyledText {
            objectName: "sales-readout"
            width: parent.width
            wrapMode: Text.Wrap
            text: root.summary.readout
            font: root.bento ? AppTypography.deck(root.ctx, 12, root.summary.readoutStrong ? 700 : 400,
                                               root.summary.readoutStrong ? AppColors.ink : AppColors.muted).font
                             : (root.summary.readoutStrong ? AppTypography.metric(root.ctx).font : AppTypography.caption(root.ctx).font)
            color: root.summary.readoutStrong ? AppColors.ink : AppColors.muted
        }
        Repeater {
            model: [root.summary.paceText, root.summary.cumulativeText, root.summary.booksOpenText]
            delegate: StyledText {
                required property var modelData
                visible: modelData !== ""
                width: parent.width
                wrapMode: Text.Wrap
                lineHeight: 1.35
                text: modelData
                font: root.bento ? AppTypography.deck(root.ctx, 11, 400, AppColors.muted).font : AppTypography.caption(root.ctx).font
                color: AppColors.muted
            }
        }
    }

    component Tile: OnbCard {
        id: onbCardRoot
        property string kicker
        property string figure
        property string note
        property color figureColor: AppColors.ink
        padding: 14
        Column {
            width: parent.width
            spacing: 3
            DeckText { width: parent.width; text: onbCardRoot.kicker; px: 11; w: 700 }
            StyledText {
                width: parent.width
                text: onbCardRoot.figure
                wrapMode: Text.Wrap
                font: AppTypography.deck(root.ctx, 20, 700, onbCardRoot.figureColor).font
                color: onbCardRoot.figureColor
            }
            DeckText { width: parent.width; text: onbCardRoot.note }
        }
    }

    // ---- the deck form ----
    OnbCard {
        objectName: "sales-summary-tile"
        visible: root.bento
        Column {
            width: parent.width
            spacing: 10
            DeckText { text: "SALES SUMMARY \u00b7 NET SALES"; w: 700 }
            Item {
                width: parent.width
                height: Math.max(figures.height, changeColumn.height)
                Column {
                    id: figures
                    width: parent.width - (changeColumn.visible ? changeColumn.width + 8 : 0)
                    spacing: 2
                    StyledText {
                        objectName: "sales-net-figure"
                        width: parent.width
                        text: root.summary.netCompact
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 16
                        font: AppTypography.deck(root.ctx, 32, 700).font
                        color: AppColors.ink
                    }
                    DeckText { text: root.summary.netMoney; px: 12 }
                }
                Column {
                    id: changeColumn
                    visible: root.summary.hasChange
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    spacing: 3
                    Chip { anchors.right: parent.right }
                    DeckText { anchors.right: parent.right; text: root.summary.previousLine }
                }
            }
            DeckText { width: parent.width; objectName: "sales-compare-sentence"; text: root.summary.compareSentence }
            Rectangle { visible: root.summary.chartShown; width: parent.width; height: 1; color: AppColors.border }
            ChartBlock {}
        }
    }
    Grid {
        visible: root.bento
        width: parent.width
        columns: root.stackTiles ? 1 : 2
        columnSpacing: 10
        rowSpacing: 12
        readonly property real tileWidth: root.stackTiles ? width : (width - 10) / 2
        Tile { objectName: "sales-statement-gross"; width: parent.tileWidth; kicker: "GROSS SALES"; figure: root.summary.grossTile; note: "before returns" }
        Tile {
            objectName: "sales-statement-returns"
            width: parent.tileWidth
            kicker: "LESS: RETURNS"
            figure: root.summary.returnsTile
            figureColor: root.summary.returnsDanger ? AppColors.dangerInk : AppColors.ink
            note: root.summary.returnsNote
        }
        Tile { objectName: "sales-statement-gst"; width: parent.tileWidth; kicker: "GST"; figure: root.summary.gstTile; note: "on net sales" }
        Tile { objectName: "sales-statement-invoice"; width: parent.tileWidth; kicker: "INVOICE VALUE"; figure: root.summary.invoiceTile; note: root.summary.invoiceNote }
    }
    Tile {
        objectName: "sales-statement-other"
        visible: root.bento && root.summary.otherShown
        kicker: "OTHER INVOICE ADJUSTMENTS"
        figure: root.summary.otherTile
        note: "included in invoice value"
    }

    // ---- the total card ----
    OnbCard {
        objectName: "sales-total-card"
        visible: !root.bento
        Column {
            width: parent.width
            spacing: 0
            OnbHeroLabel { label: "Sales Summary" }
            Item { width: 1; height: 10 }
            StyledText {
                role: "hero"
                text: root.summary.netCompact
            }
            Item { width: 1; height: 10 }
            Row {
                visible: root.summary.hasChange
                spacing: 8
                Chip {}
                StyledText { role: "caption"; text: root.summary.basis; anchors.verticalCenter: parent.verticalCenter }
            }
            Item { width: 1; height: root.summary.hasChange ? 6 : 0 }
            StyledText {
                objectName: "sales-change-caption"
                role: "caption"
                width: parent.width
                wrapMode: Text.Wrap
                text: root.summary.changeCaption
            }
            Item { width: 1; height: 14 }
            ChartBlock {}
            Item { width: 1; height: root.summary.chartShown ? 12 : 0 }
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            Item { width: 1; height: 4 }
            Repeater {
                model: root.summary.statement
                delegate: Column {
                    id: line
                    required property int index
                    required property string label
                    required property bool strong
                    required property string value
                    width: parent.width
                    Rectangle { visible: line.index > 0; width: parent.width; height: 1; color: AppColors.border }
                    Item {
                        width: parent.width
                        height: Math.max(lineLabel.implicitHeight, lineValue.implicitHeight) + 18
                        StyledText {
                            id: lineLabel
                            y: 9
                            width: parent.width - lineValue.implicitWidth - 10
                            wrapMode: Text.Wrap
                            text: line.label
                            font: AppTypography.deck(root.ctx, 12.5, line.strong ? 700 : 400, line.strong ? AppColors.ink : AppColors.muted).font
                            color: line.strong ? AppColors.ink : AppColors.muted
                        }
                        StyledText {
                            id: lineValue
                            anchors.right: parent.right
                            y: 9
                            text: line.value
                            font: AppTypography.deck(root.ctx, 14.5, 800).font
                            color: AppColors.ink
                        }
                    }
                }
            }
        }
    }
}
