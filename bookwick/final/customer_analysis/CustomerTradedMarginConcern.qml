pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// The traded-margin card: the period's margin, its share and coverage, and the items contributing to gross
// profit; asked only while its page is in view.
//   card: a CustomerTradedMarginConcernState.
Column {
    id: root
    property var card: null
    readonly property int view: card ? card.view : CustomerTradedMarginConcernState.NotAsked
    readonly property var f: card ? card.face : ({})
    objectName: "traded-margin-concern"
    width: parent ? parent.width : 320
    topPadding: 16
    bottomPadding: 16

    StyledText { width: parent.width; role: "reportSection"; wrapMode: Text.Wrap; text: "Traded margin" }
    StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.card ? root.card.periodLine : "" }
    Item { width: 1; height: 18 }
    BusyIndicator {
        objectName: "traded-margin-loading"
        visible: root.view === CustomerTradedMarginConcernState.Loading
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Column {
        objectName: "traded-margin-failed"
        visible: root.view === CustomerTradedMarginConcernState.Failed
        width: parent.width
        spacing: 8
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: "Margin could not be loaded." }
        RetryAction { objectName: "traded-margin-try-again"; readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
                      font: look.font; color: look.color; padding: 4; height: Math.max(44, implicitHeight - 4); onRetried: root.card.tryAgain() }
    }
    StyledText {
        objectName: "traded-margin-history"
        visible: root.view === CustomerTradedMarginConcernState.History
        width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
        text: root.card ? root.card.historyText : ""
    }
    StyledText {
        objectName: "traded-margin-not-asked"
        visible: root.view === CustomerTradedMarginConcernState.NotAsked
        width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
        text: "Open this question to see margin."
    }
    Column {
        objectName: "traded-margin-summary"
        visible: root.view === CustomerTradedMarginConcernState.Summary
        width: parent.width
        StyledText { objectName: "traded-margin-figure"; width: parent.width; role: "reportHero"; size: 27; wrapMode: Text.Wrap; text: root.f.margin || "" }
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.f.pctLine || "" }
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.f.itemsLine || "" }
        Item { width: 1; height: 18 }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.f.estimatedLine || "" }
        StyledText { visible: root.f.velmora === true; width: parent.width; role: "reportSection"; wrapMode: Text.Wrap; text: "Items contributing to gross profit" }
        Repeater {
            model: root.f.bars || []
            delegate: Column {
                id: band
                required property var modelData
                objectName: modelData.key
                width: parent.width
                topPadding: 12
                bottomPadding: 12
                StyledText { visible: text !== ""; width: parent.width; role: "caption"; size: 14; wrapMode: Text.Wrap; text: band.modelData.label }
                StyledText { visible: band.modelData.unavailable; role: "caption"; size: 14; text: "Margin unavailable" }
                MarginContributionBar {
                    visible: !band.modelData.unavailable
                    width: parent.width
                    height: 18
                    startRatio: band.modelData.start
                    endRatio: band.modelData.end
                    zeroRatio: band.modelData.zero
                    value: band.modelData.value
                }
            }
        }
        StyledText { objectName: "traded-margin-note"; visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.f.note || "" }
        StyledText { objectName: "traded-margin-uncosted"; visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.f.uncosted || "" }
    }
}
