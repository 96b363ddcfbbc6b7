pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Profit

// A ledger's parties behind a profit figure, reconciled with the amount the opening answer showed; a party
// opens its vouchers. The state reads, reconciles and words every line.
//   companyGuid, companyName, ledgerGuid, ledgerName, fromYmd, toYmd, previousFromYmd, previousToYmd,
//   expected, expectedPrevious, call.
ProfitPageFrame {
    id: screen
    objectName: "profitLedgerPartiesScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string ledgerName
    property string fromYmd
    property string toYmd
    property string previousFromYmd
    property string previousToYmd
    property string expected
    property string expectedPrevious
    property var call: undefined
    bodyKey: "profit-ledger-scroll"
    title: "Profit entries"
    readonly property color gainInk: AppColors.successFg

    ProfitLedgerPartiesScreenState { id: viewState }
    // The rest of a long party list joins a batch per frame once the first screenful is drawn.
    Timer {
        interval: 16
        repeat: true
        running: viewState.parties.count > 0
        onTriggered: if (!viewState.showMoreParties()) stop()
    }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid,
                                            ledgerName: ledgerName, fromYmd: fromYmd, toYmd: toYmd,
                                            previousFromYmd: previousFromYmd, previousToYmd: previousToYmd,
                                            expected: expected, expectedPrevious: expectedPrevious, call: call })

    Column {
        objectName: "profit-drill-scope"
        width: parent.width
        Repeater {
            model: viewState.scopeLines
            delegate: StyledText { required property string modelData; required property int index; role: index === 0 ? "reportName" : "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
        }
    }
    StyledText { objectName: "profit-drill-ledger"; role: "reportSection"; width: parent.width; text: viewState.ledgerName; wrapMode: Text.Wrap }
    StyledText {
        objectName: "profit-drill-changed"
        visible: viewState.status === ScreenState.Failed && viewState.changed
        role: "reportBody"
        width: parent.width
        text: "The entries changed since this answer. Go back and refresh the profit answer."
        wrapMode: Text.Wrap
    }
    ProfitCard {
        objectName: "profit-drill-failure"
        visible: viewState.status === ScreenState.Failed && !viewState.changed
        StyledText { role: "reportBody"; width: parent.width; text: "Supporting entries could not be shown. Return to the profit answer and refresh if the book changed."; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "profit-drill-retry"
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            padding: 8
            radius: 0
            onRetried: viewState.retry()
        }
    }
    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "profit-drill-totals"
        visible: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty
        StyledText { objectName: "profit-drill-caption"; role: "reportKicker"; width: parent.width; text: viewState.totals.caption || "" }
        StyledText { objectName: "profit-drill-figure"; role: "reportHero"; width: parent.width; text: viewState.totals.figure || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; visible: viewState.comparison; width: parent.width; text: viewState.totals.before || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; visible: viewState.comparison; width: parent.width; text: viewState.totals.change || ""; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "profit-ledger-parties"
        visible: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty
        spacing: 4
        StyledText { role: "reportSection"; width: parent.width; text: "Parties on these entries"; wrapMode: Text.Wrap }
        StyledText { objectName: "profit-party-count"; role: "reportKicker"; width: parent.width; text: viewState.countLine; wrapMode: Text.Wrap }
        StyledText { objectName: "profit-party-none"; role: "reportBody"; visible: viewState.noEntries; width: parent.width; text: "No entries in these dates."; wrapMode: Text.Wrap }
        Repeater {
            model: viewState.parties
            delegate: Item {
                id: prow
                required property string key
                required property string partyKey
                required property string name
                required property string note
                required property string now
                required property string before
                required property string change
                required property int changeTone
                objectName: key
                width: parent.width
                height: Math.max(48, Math.max(names.implicitHeight, figures.implicitHeight) + 13)
                readonly property bool stacked: 14 * AppTypography.scale > 20 || width < 280
                Column {
                    id: names
                    y: 6
                    width: prow.stacked ? parent.width : parent.width - figures.width - 10
                    StyledText { role: "reportBody"; width: parent.width; text: prow.name; wrapMode: Text.Wrap }
                    StyledText { role: "reportKicker"; visible: prow.note !== ""; width: parent.width; text: prow.note; wrapMode: Text.Wrap }
                    Item { width: 1; height: prow.stacked ? figures.implicitHeight + 4 : 0 }
                }
                Column {
                    id: figures
                    x: parent.width - width
                    y: prow.stacked ? names.y + names.implicitHeight - implicitHeight : 6
                    width: Math.min(parent.width, Math.max(nowText.implicitWidth, beforeText.implicitWidth, changeText.implicitWidth))
                    StyledText { id: nowText; role: "reportMetric"; width: parent.width; horizontalAlignment: Text.AlignRight; text: prow.now }
                    StyledText { id: beforeText; role: "reportKicker"; visible: viewState.comparison; width: parent.width; horizontalAlignment: Text.AlignRight; text: prow.before }
                    StyledText {
                        id: changeText
                        objectName: prow.key + "-change"
                        role: "reportKicker"
                        visible: viewState.comparison
                        tint: prow.changeTone === 0 ? AppColors.muted : prow.changeTone === 1 ? screen.gainInk : AppColors.ink
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        text: prow.change
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                VTapArea { onTapped: viewState.openParty(prow.partyKey) }
            }
        }
    }
    QbDisclosure {
        objectName: "profit-drill-how"
        visible: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty
        width: parent.width
        title: "How to read these figures"
        Column {
            width: parent.width
            spacing: 6
            Repeater {
                model: viewState.fieldInfo
                delegate: StyledText { required property string modelData; role: "reportBody"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
            }
        }
    }
}
