pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Chase
import Velmora.Final.Shared

// The chase list as a card inside another screen: the compact card (`pencil`) the receivables home embeds,
// or the larger one. Rows, the stuck line and the footer open the full chase list.
StockDetailCard {
    id: card
    objectName: "chase-preview"
    property var viewState
    readonly property bool pencil: viewState.pencil
    readonly property bool ready: viewState.phase !== ChaseListState.Loading && viewState.phase !== ChaseListState.Failed
    spacing: 10
    ChaseTones { id: tones }
    function tone(name) { return tones.colour(name, AppTypography.isDark) }
    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }

    Item {
        width: parent.width
        height: Math.max(headColumn.height, info.height)
        Column {
            id: headColumn
            width: parent.width - info.width - 8
            spacing: 2
            Line { role: card.pencil ? "reportName" : "reportTitle"; weight: Font.Bold; text: "Chase list" }
            Line { objectName: "chase-preview-header"; visible: text.length > 0; role: "caption"; tint: AppColors.muted; text: card.viewState.previewHeader }
        }
        Item {
            id: info
            objectName: "chase-preview-info"
            visible: card.viewState.infoShown
            anchors.right: parent.right
            width: 32
            height: 32
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 18; text: "ⓘ" }
            VTapArea { Accessible.name: "How this list is made"; onTapped: card.viewState.showInfo(); HoverHandler { id: infoHover } }
            VToolTip { text: "How this list is made"; visible: infoHover.hovered; delay: 500 }
        }
    }
    BusyIndicator { visible: card.viewState.phase === ChaseListState.Loading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    Column {
        visible: card.viewState.phase === ChaseListState.Failed
        width: parent.width
        spacing: 8
        Line { text: "The chase list could not be loaded" }
        RetryAction {
            objectName: "chase-retry"
            // The style's button: its font and colours, 4 around the text, at least 80 by 24 (the style's faint
            // gradient is a plain fill here).
            font: Application.font
            color: palette.buttonText
            fill: Qt.lighter(palette.button, 1.13)
            borderColor: Qt.darker(palette.window, 1.4)
            borderWidth: 1
            padding: 4
            minHeight: 0
            width: Math.max(80, implicitWidth)
            height: Math.max(24, implicitHeight - 8)
            radius: 2
            onRetried: card.viewState.retry()
        }
    }
    Line {
        objectName: "chase-preview-empty"
        visible: card.ready && card.viewState.previewRows.count === 0
        text: "Nobody needs a follow-up on this date. Receivables may still be outstanding."
    }
    Row {
        visible: card.ready && card.pencil && card.viewState.previewRows.count > 0
        spacing: 12
        Repeater {
            model: [ { tone: "overdue", label: "Overdue" }, { tone: "dueNow", label: "Due now" }, { tone: "notDue", label: "Not due" } ]
            delegate: Row {
                id: rowDelegate
                required property var modelData
                spacing: 4
                Rectangle { width: 8; height: 8; anchors.verticalCenter: parent.verticalCenter; color: card.tone(rowDelegate.modelData.tone) }
                StyledText { role: "caption"; text: rowDelegate.modelData.label }
            }
        }
    }
    Column {
        visible: card.ready
        width: parent.width
        Repeater {
            model: card.viewState.previewRows
            delegate: Item {
                id: pr
                required property var line
                required property string rowKey
                required property int index
                readonly property bool stacked: AppTypography.scale * 14 > 19.6
                objectName: rowKey
                width: parent ? parent.width : 0
                height: prColumn.height + 16
                Rectangle {
                    anchors.fill: parent
                    visible: !card.pencil && pr.line.first && pr.line.late
                    color: Qt.rgba(card.tone("overdue").r, card.tone("overdue").g, card.tone("overdue").b, 0.025)
                }
                Rectangle { visible: pr.index > 0; width: parent.width; height: 1; color: AppColors.border }
                Column {
                    id: prColumn
                    y: 8
                    width: parent.width
                    spacing: 4
                    Item {
                        width: parent.width
                        height: pr.stacked ? nameBlock.height + amountBlock.height + 4 : Math.max(nameBlock.height, amountBlock.height)
                        Column {
                            id: nameBlock
                            width: pr.stacked ? parent.width : parent.width - amountBlock.width - 8
                            spacing: 2
                            Line { role: "reportName"; weight: Font.Bold; text: pr.line.name + (card.pencil ? "" : "  ›") }
                            Flow {
                                width: parent.width
                                spacing: 6
                                StyledText {
                                    width: Math.min(implicitWidth, nameBlock.width)
                                    wrapMode: Text.Wrap
                                    role: "caption"
                                    weight: card.pencil && pr.line.pencilCueBold ? Font.Bold : Font.Normal
                                    tint: (card.pencil ? pr.line.pencilCueLate : pr.line.late) ? card.tone("overdue")
                                          : (card.pencil ? AppColors.muted : AppColors.reportSupport)
                                    text: (card.pencil ? "" : "◷ ") + (card.pencil ? pr.line.pencilCue : pr.line.cue)
                                }
                                Rectangle {
                                    objectName: "chase-source-" + pr.line.guid
                                    visible: !card.pencil && pr.line.badge.length > 0
                                    readonly property color ink: pr.line.badgeTally ? AppColors.accent : AppColors.muted
                                    width: badgeText.implicitWidth + 12
                                    height: badgeText.implicitHeight + 4
                                    radius: height / 2
                                    color: Qt.rgba(ink.r, ink.g, ink.b, 0.09)
                                    StyledText { id: badgeText; anchors.centerIn: parent; role: "caption"; tint: parent.ink; text: pr.line.badge + " ⓘ" }
                                    VTapArea { Accessible.name: pr.line.badge + ". How these bills are counted"; onTapped: card.viewState.openCountingFor(pr.line.guid) }
                                }
                                Item {
                                    objectName: "chase-row-info-" + pr.line.guid
                                    visible: !card.pencil && pr.line.badge.length === 0
                                    width: 28
                                    height: 20
                                    StyledText { anchors.centerIn: parent; role: "caption"; tint: AppColors.accent; text: "ⓘ" }
                                    VTapArea { Accessible.name: "How these bills are counted"; onTapped: card.viewState.openCountingFor(pr.line.guid) }
                                }
                            }
                        }
                        Column {
                            id: amountBlock
                            x: parent.width - width
                            y: pr.stacked ? nameBlock.height + 4 : 0
                            Line { visible: !card.pencil; width: implicitWidth; role: "caption"; tint: AppColors.muted; text: "Total balance" }
                            StyledText {
                                objectName: "chase-total-" + pr.line.guid
                                anchors.right: parent.right
                                role: card.pencil ? "reportMetric" : "reportHero"
                                size: card.pencil ? 15 : 22
                                weight: Font.ExtraBold
                                text: pr.line.total + (card.pencil ? " ›" : "")
                            }
                            QbExactAmount {
                                visible: pr.line.exact.length > 0
                                anchors.right: parent.right
                                width: implicitWidth
                                align: Text.AlignRight
                                text: pr.line.exact
                            }
                        }
                    }
                    ChaseBar {
                        objectName: "chase-balance-bar-" + pr.line.guid
                        visible: pr.line.split
                        width: parent.width
                        implicitHeight: card.pencil ? 8 : 7
                        radius: card.pencil ? 4 : 3
                        byFraction: true
                        parts: pr.line.bar
                        Accessible.name: pr.line.barLabel
                    }
                    Flow {
                        visible: !card.pencil && pr.line.split
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: pr.line.legend
                            delegate: Row {
                                id: legendDelegate
                                required property var modelData
                                objectName: modelData.key
                                spacing: 4
                                Rectangle { width: 8; height: 8; anchors.verticalCenter: parent.verticalCenter; color: card.tone(legendDelegate.modelData.tone) }
                                StyledText { role: "caption"; text: legendDelegate.modelData.label }
                            }
                        }
                    }
                    Line { visible: !pr.line.split; role: "caption"; tint: AppColors.muted; text: "Full balance includes other entries" }
                }
                VTapArea { z: -1; Accessible.name: pr.line.name; onTapped: card.viewState.openFull(pr.line.guid, false) }
            }
        }
    }
    Item {
        objectName: "dashboard-chase-stuck"
        visible: card.ready && card.viewState.stuckLine.length > 0
        width: parent.width
        height: visible ? stuckText.height + 8 : 0
        StyledText { id: stuckText; width: parent.width - 20; wrapMode: Text.Wrap; role: "caption"; tint: AppColors.muted; text: card.viewState.stuckLine }
        StyledText { anchors.right: parent.right; role: "reportAction"; tint: AppColors.muted; text: "›" }
        VTapArea { Accessible.name: "Stuck money"; onTapped: card.viewState.openFull("", true) }
    }
    Item {
        visible: card.ready
        width: parent.width
        height: Math.max(showing.height, footer.height)
        StyledText { id: showing; objectName: "chase-preview-showing"; anchors.verticalCenter: parent.verticalCenter; role: "caption"; text: card.viewState.showingLine }
        VButton {
            look: FinalLooks.linkAction
            id: footer
            objectName: card.viewState.previewMore ? "dashboard-chase-load-more" : "chase-view-full"
            anchors.right: parent.right
            text: card.viewState.previewMore ? (card.pencil ? "+ Load more" : "Load more") : (card.pencil ? "View full chase list →" : "View full chase list ›")
            onTapped: card.viewState.previewMore ? card.viewState.previewLoadMore() : card.viewState.openFull("", false)
        }
    }
}
