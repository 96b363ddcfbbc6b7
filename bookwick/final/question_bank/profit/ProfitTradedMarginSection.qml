pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Profit

// "Traded margin": the search with its matches, the scope line, the margin's figures, its warnings, the cost
// exceptions, the sales-against-cost bars and the door to the bills. The state words and checks it all.
//   companyGuid, companyName, fromYmd, toYmd, call, reloadToken.
ProfitCard {
    id: card
    objectName: "profitTradedMargin"
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    property int reloadToken: 0
    property alias marginState: viewState
    function push() { viewState.setInputs(companyGuid, companyName, fromYmd, toYmd, call, reloadToken) }
    Component.onCompleted: push()
    onCompanyGuidChanged: push()
    onFromYmdChanged: push()
    onToYmdChanged: push()
    onReloadTokenChanged: push()

    ProfitTradedMarginState { id: viewState }
    readonly property color income: AppColors.deltaColor(OnbKit.Income, 1)
    readonly property color expense: AppColors.deltaColor(OnbKit.Income, -1)

    StyledText { role: "reportSection"; width: parent.width; text: "Traded margin" }
    TextField {
        id: search
        objectName: "profit-margin-search"
        width: parent.width
        placeholderText: "Item or customer"
        placeholderTextColor: AppColors.muted
        color: AppColors.ink
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        // The page's body text at the text scale, not the platform's small default.
        font: AppTypography.reportBody(AppTypography.context).font
        leftPadding: 36
        rightPadding: allButton.width + 8
        text: viewState.searchText
        onTextEdited: viewState.searchText = text
        background: Rectangle { implicitHeight: 44; radius: 8; color: AppColors.card; border.color: search.activeFocus ? AppColors.accent : AppColors.border }
        StyledText { role: "reportBody"; x: 12; anchors.verticalCenter: parent.verticalCenter; text: "⌕" }
        VButton {
            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
            id: allButton
            objectName: "profit-margin-all"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "All"
            onTapped: { search.focus = false; viewState.selectAll() }
        }
    }
    Repeater {
        model: viewState.matches
        delegate: ProfitPair {
            required property int index
            required property string kind
            required property string name
            objectName: "profit-margin-match-" + index
            label: name
            sub: kind
            value: ""
            opens: true
            onTapped: { search.focus = false; viewState.select(index) }
        }
    }
    StyledText {
        objectName: "profit-margin-none"
        role: "reportBody"
        visible: viewState.noMatch
        width: parent.width
        text: "No matching traded item or customer in these dates."
        wrapMode: Text.Wrap
    }
    StyledText { objectName: "profit-margin-scope"; role: "reportKicker"; width: parent.width; text: viewState.scopeLine; wrapMode: Text.Wrap }
    Column {
        visible: viewState.phase === ProfitTradedMarginState.Failed
        width: parent.width
        StyledText { role: "reportBody"; width: parent.width; text: "Traded margin could not be read."; wrapMode: Text.Wrap }
        VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "profit-margin-reload"; text: "Reload margin"; onTapped: viewState.reload() }
    }
    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.phase === ProfitTradedMarginState.Loading
    }
    Column {
        objectName: "profit-margin-figures"
        visible: viewState.phase === ProfitTradedMarginState.Ready
        width: parent.width
        spacing: 4
        Repeater {
            model: viewState.figures
            delegate: Column {
                required property string key
                required property string label
                required property string amount
                required property string exact
                required property int tone
                width: parent.width
                ProfitAmountRow {
                    objectName: "profit-margin-" + parent.key
                    label: parent.label
                    amount: parent.amount
                    exact: parent.exact
                    amountColor: parent.tone === 1 ? card.income : parent.tone === 2 ? card.expense : AppColors.ink
                }
                StyledText { visible: parent.key === "margin"; role: "reportBody"; width: parent.width; text: viewState.lines.marginLine || ""; wrapMode: Text.Wrap }
                StyledText { visible: parent.key === "margin" && text !== ""; role: "reportBody"; width: parent.width; text: viewState.lines.stateLine || ""; wrapMode: Text.Wrap }
                StyledText { objectName: "profit-margin-estimated"; visible: parent.key === "margin" && text !== ""; role: "reportBody"; width: parent.width; text: viewState.lines.estimateLine || ""; wrapMode: Text.Wrap }
                StyledText { objectName: "profit-margin-uncosted"; visible: parent.key === "margin" && text !== ""; role: "reportBody"; tint: AppColors.warnInk; width: parent.width; text: viewState.lines.uncostedLine || ""; wrapMode: Text.Wrap }
                Rectangle {
                    id: panel
                    objectName: "profit-cost-exceptions"
                    property bool expanded: false
                    visible: parent.key === "margin" && viewState.exceptions.count > 0
                    width: parent.width
                    height: visible ? panelColumn.implicitHeight + 24 : 0
                    radius: 12
                    color: AppColors.warnTint
                    Column {
                        id: panelColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 4
                        ProfitPair {
                            objectName: "profit-cost-exceptions-toggle"
                            label: "Cost exceptions"
                            sub: viewState.lines.exceptionsSubtitle || ""
                            value: panel.expanded ? "▴" : "▾"
                            opens: true
                            onTapped: panel.expanded = !panel.expanded
                        }
                        Repeater {
                            model: panel.expanded ? viewState.exceptions : null
                            delegate: Column {
                                required property int index
                                required property string title
                                required property string bill
                                required property string party
                                required property string lines
                                required property string purchases
                                width: panelColumn.width
                                spacing: 2
                                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                StyledText { role: "reportSection"; width: parent.width; text: parent.title; wrapMode: Text.Wrap }
                                StyledText { role: "reportBody"; width: parent.width; text: parent.bill; wrapMode: Text.Wrap }
                                StyledText { role: "reportBody"; width: parent.width; text: parent.party; wrapMode: Text.Wrap }
                                StyledText { role: "reportBody"; width: parent.width; text: parent.lines; wrapMode: Text.Wrap }
                                StyledText { role: "reportKicker"; visible: text !== ""; width: parent.width; text: parent.purchases; wrapMode: Text.Wrap }
                                StyledText { role: "reportKicker"; width: parent.width; text: viewState.lines.caveat || ""; wrapMode: Text.Wrap }
                                VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "profit-check-bill-" + parent.index; text: "Check this bill ›"; onTapped: viewState.openBills(parent.index) }
                            }
                        }
                    }
                }
            }
        }
        Column {
            visible: viewState.bars.count > 0
            width: parent.width
            spacing: 4
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            StyledText { role: "reportSection"; width: parent.width; text: "Where did the sales go?" }
            StyledText { role: "reportKicker"; width: parent.width; text: "Same scale · before company expenses"; wrapMode: Text.Wrap }
            Repeater {
                model: viewState.bars
                delegate: Column {
                    id: marginBar
                    required property string key
                    required property string label
                    required property string amount
                    required property string exact
                    required property real fraction
                    required property int shade
                    width: parent.width
                    ProfitAmountRow { objectName: "profit-margin-bar-" + parent.key; label: parent.label; amount: parent.amount; exact: parent.exact }
                    Rectangle {
                        width: parent.width
                        height: 12
                        radius: 4
                        color: AppColors.page
                        Rectangle {
                            width: parent.width * marginBar.fraction
                            height: parent.height
                            radius: 4
                            color: marginBar.shade === 0 ? AppColors.base(OnbKit.Income) : AppColors.shade(OnbKit.Income, marginBar.shade, 3)
                        }
                    }
                }
            }
        }
        VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "profit-margin-bills"; width: parent.width; wrap: true; text: "Open bills and cost workings ›"; onTapped: viewState.openBills(-1) }
    }
}
