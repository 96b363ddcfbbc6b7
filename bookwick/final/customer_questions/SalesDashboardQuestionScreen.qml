pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerQuestions

// One part of the sales dashboard for a question: the period control, the wording and "Compare", then the
// summary card or the one contribution tab with its search, "Show more" and rows that open their vouchers.
//   tab, wording, companyGuid, companyName, fromDate, toDate, call / api: as the opener sends them.
Rectangle {
    id: screen
    objectName: "salesDashboardQuestionScreen"
    property alias screenState: viewState
    property string tab
    property string wording
    property string companyGuid
    property string companyName
    property var fromDate
    property var toDate
    property var fromYmd
    property var toYmd
    property var api: undefined
    property var call: undefined
    property var periodApi: undefined
    property var apiClass: undefined
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    SalesDashboardQuestionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function open() {
        viewState.open({ tab: tab, wording: wording, companyGuid: companyGuid, companyName: companyName,
                         fromDate: fromDate !== undefined ? fromDate : fromYmd, toDate: toDate !== undefined ? toDate : toYmd,
                         api: api, call: call })
    }
    Component.onCompleted: open()
    Component.onDestruction: viewState.setShown(false)
    onTabChanged: if (viewState.shown) open()
    onCompanyGuidChanged: if (viewState.shown) open()
    onFromDateChanged: if (viewState.shown) open()
    onToDateChanged: if (viewState.shown) open()

    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }

    FinalComparisonDateControl {
        id: dates
        objectName: "salesQuestionPeriod"
        y: frame.bodyTop + 8
        x: (screen.width - width) / 2
        width: screen.bodyWidth
        compare: true
        selection: viewState.mainPeriod
        comparison: viewState.comparison
        onMainChosen: (period) => viewState.applyDates(period)
        onComparisonChosen: (period) => viewState.applyComparison(period)
        Component.onCompleted: viewState.attachPeriodControl(controlState)
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: "Sales"; titleName: "salesQuestionTitle" }
        reportState: viewState
        inlineStates: true

        Flickable {
            anchors.fill: parent
            anchors.topMargin: dates.height + 16
            contentHeight: column.height + 32
            clip: true
            Column {
                id: column
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                spacing: 10
                Item {
                    width: parent.width
                    height: Math.max(titleText.implicitHeight, compareButton.implicitHeight)
                    StyledText {
                        id: titleText
                        objectName: "salesQuestionWording"
                        role: "title"
                        width: parent.width - compareButton.width - 12
                        wrapMode: Text.Wrap
                        text: viewState.wording
                    }
                    QbChip {
                        id: compareButton
                        objectName: "salesQuestionCompare"
                        anchors.right: parent.right
                        label: "Compare"
                        selected: viewState.compare
                        tappable: true
                        onTapped: viewState.toggleCompare()
                    }
                }
                Line { role: "caption"; visible: text !== ""; text: viewState.companyName }
                Column {
                    objectName: "salesQuestionFailed"
                    visible: viewState.mode === SalesDashboardQuestionScreenState.Failed
                    width: parent.width
                    spacing: 8
                    Line { text: viewState.failureLine }
                    RetryAction {
                        objectName: "salesQuestionRetry"
                        // The kit's text link: its words in the strong label style, underlined in the border colour.
                        readonly property var look: AppTypography.style("labelStrong", AppTypography.context)
                        font: look.font; color: look.color
                        padding: 0; minHeight: 0
                        Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                        onRetried: viewState.read()
                    }
                }
                Column {
                    objectName: "salesQuestionPreparing"
                    visible: viewState.mode === SalesDashboardQuestionScreenState.Preparing
                    width: parent.width
                    spacing: 8
                    Line { text: viewState.preparingTitle }
                    BusyIndicator { running: parent.visible; anchors.horizontalCenter: parent.horizontalCenter }
                }
                OnbCard {
                    objectName: "salesQuestionSummary"
                    visible: viewState.mode === SalesDashboardQuestionScreenState.Summary
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 6
                        Line { role: "labelStrong"; text: "Sales Summary" }
                        StyledText {
                            objectName: "salesQuestionNet"
                            width: parent.width
                            readonly property var style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width))
                            font: style.font; color: style.color
                            text: viewState.netCompact
                            VTapArea { anchors.fill: parent; onTapped: viewState.openFigure("net_sales") }
                        }
                        Line { role: "caption"; text: viewState.netExact }
                        Line { role: "labelStrong"; text: "Sales breakup" }
                        Repeater {
                            model: viewState.summaryLines
                            Line { required property string modelData; text: modelData }
                        }
                        Line { objectName: "salesQuestionComparison"; role: "caption"; visible: text !== ""; text: viewState.comparisonLine }
                    }
                }
                Column {
                    objectName: "salesQuestionList"
                    visible: viewState.mode === SalesDashboardQuestionScreenState.List
                    width: parent.width
                    spacing: 8
                    TextField {
                        objectName: "salesQuestionSearch"
                        width: parent.width
                        height: Math.max(44, contentHeight + 20)
                        leftPadding: 36
                        text: viewState.searchText
                        placeholderText: "Search"
                        placeholderTextColor: AppColors.muted
                        color: AppColors.ink
                        background: Rectangle {
                            radius: 10
                            color: AppColors.card
                            border.width: parent.activeFocus ? 2 : 1
                            border.color: parent.activeFocus ? AppColors.accent : AppColors.border
                            QbGlyph { kind: "search"; x: 10; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                        }
                        font.pixelSize: 14.5 * AppTypography.scale
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        onTextEdited: viewState.searchChanged(text)
                        Accessible.name: "Search"
                    }
                    Line { objectName: "salesQuestionNote"; role: "caption"; visible: text !== ""; text: viewState.listNote }
                    BusyIndicator { visible: viewState.busy; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                    Repeater {
                        model: viewState.rows
                        Rectangle {
                            id: cellDelegate
                            required property int index
                            required property var model
                            objectName: "salesQuestionRow-" + cellDelegate.index
                            width: column.width
                            height: rowColumn.implicitHeight + 20
                            radius: cellDelegate.model.header ? 0 : 10
                            color: cellDelegate.model.header ? "transparent" : AppColors.card
                            border.color: cellDelegate.model.header ? "transparent" : AppColors.border
                            Column {
                                id: rowColumn
                                x: cellDelegate.model.header ? 0 : 12; y: 10
                                width: parent.width - 2 * x
                                spacing: 2
                                Row {
                                    width: parent.width
                                    spacing: 8
                                    StyledText {
                                        role: cellDelegate.model.header ? "reportSection" : "labelStrong"
                                        width: parent.width - amount.width - 8
                                        wrapMode: Text.Wrap
                                        text: cellDelegate.model.label
                                    }
                                    StyledText { id: amount; role: cellDelegate.model.header ? "caption" : "reportBody"; text: cellDelegate.model.amount }
                                }
                                StyledText { visible: text !== ""; role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: cellDelegate.model.detail }
                            }
                            VTapArea { anchors.fill: parent; enabled: !cellDelegate.model.header; onTapped: viewState.openRow(cellDelegate.index) }
                        }
                    }
                    OnbTextAction { objectName: "salesQuestionMore"; visible: viewState.hasMore; label: "Show more"; onTapped: viewState.showMore() }
                }
            }
        }
    }
}
