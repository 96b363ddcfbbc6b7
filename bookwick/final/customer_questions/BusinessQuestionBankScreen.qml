pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerQuestions

// The sales change with what drove it, or the sales-payment warning: the period control on top in every
// state, then the answer, the message asking for periods, or the failure with its retry.
//   reportId, wording, companyGuid, companyName, fromYmd, toYmd, api / call: as the opener sends them.
Rectangle {
    id: screen
    objectName: "businessQuestionBankScreen"
    property alias screenState: viewState
    property string reportId
    property string wording
    property string title
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var api: undefined
    property var call: undefined
    property var periodApi: undefined
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    BusinessQuestionBankScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ reportId: reportId, wording: wording, title: title, companyGuid: companyGuid,
                                            companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, api: api, call: call })
    Component.onDestruction: viewState.setShown(false)

    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 0
        implicitHeight: inner.implicitHeight + 28
        height: implicitHeight
        radius: 12
        color: AppColors.card
        border.color: AppColors.border
        Column { id: inner; x: 14; y: 14; width: parent.width - 28; spacing: 6 }
    }
    component AmountLine: Column {
        property string label
        property string compact
        property string exact
        width: parent ? parent.width : 0
        spacing: 2
        Line { role: "caption"; text: parent.label }
        Line { role: "labelStrong"; text: parent.compact }
        Line { role: "caption"; visible: text !== ""; text: parent.exact }
    }

    FinalComparisonDateControl {
        id: dates
        objectName: "businessQuestionPeriod"
        y: frame.bodyTop + 8
        x: (screen.width - width) / 2
        width: screen.bodyWidth
        compare: true
        selection: viewState.mainPeriod
        comparison: viewState.comparison
        onMainChosen: (period) => viewState.applyPeriod(period)
        onComparisonChosen: (period) => viewState.applyComparison(period)
        Component.onCompleted: viewState.attachPeriodControl(controlState)
    }

    // The warning's customers are the list's rows: only those in sight (and the view's cache) are built, so
    // "Load next 25" costs its frame no cards below the window. Everything above them is the header and
    // everything below the footer; their paddings keep the 10 px gaps the view's spacing leaves out, and the
    // 32 px at the end.
    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: viewState.appBar; titleName: "businessQuestionTitle" }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "businessQuestionList"
            readonly property bool warningShown: viewState.mode === BusinessQuestionBankScreenState.Answer && !viewState.movement
            readonly property bool footerShown: warningShown && (viewState.moreConfirmed || viewState.unassessedTitle !== "")
            anchors.fill: parent
            anchors.topMargin: dates.height + 16
            clip: true
            spacing: warningShown ? 10 : 0
            // One model throughout and no current row: a view given a model again, or a current row, takes the
            // keyboard focus to that row.
            model: viewState.confirmed
            currentIndex: -1
            // The header grows upwards as the reply's lines fill it in; a list shown from its top stays so.
            property bool atTop: true
            onContentYChanged: atTop = contentY <= originY + 0.5
            onOriginYChanged: if (atTop && !moving) positionViewAtBeginning()
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            width: screen.bodyWidth
                            x: (screen.width - width) / 2
                            spacing: 10
                            bottomPadding: list.warningShown && (list.count > 0 || list.footerShown) ? 10 : 0
                            BusyIndicator {
                                objectName: "businessQuestionLoading"
                                visible: viewState.mode === BusinessQuestionBankScreenState.Loading
                                running: visible
                                anchors.horizontalCenter: parent.horizontalCenter
                            }
                            Column {
                                visible: viewState.message !== ""
                                width: parent.width
                                spacing: 8
                                Line { objectName: "businessQuestionMessage"; horizontalAlignment: Text.AlignHCenter; text: viewState.message }
                                RetryAction {
                                    objectName: "businessQuestionRetry"
                                    visible: viewState.mode === BusinessQuestionBankScreenState.Failed
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    // The kit's text link: its words in the strong label style, underlined in the border colour.
                                    readonly property var look: AppTypography.style("labelStrong", AppTypography.context)
                                    font: look.font; color: look.color
                                    padding: 0; minHeight: 0
                                    Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                                    onRetried: viewState.load()
                                }
                            }
                            Column {
                                objectName: "businessQuestionMovement"
                                visible: viewState.mode === BusinessQuestionBankScreenState.Answer && viewState.movement
                                width: parent.width
                                spacing: 10
                                Line { role: "reportSection"; visible: text !== ""; text: viewState.companyName }
                                QbHero {
                                    objectName: "businessQuestionHero"
                                    width: parent.width
                                    family: "Sales change"
                                    wording: viewState.wording
                                    figure: viewState.heroFigure
                                    exact: viewState.heroExact !== "" ? viewState.heroExact : null
                                    basisLine: viewState.heroBasis
                                    period: viewState.heroPeriod
                                    note: viewState.heroNote !== "" ? viewState.heroNote : null
                                }
                                Card {
                                    objectName: "businessQuestionPeriods"
                                    visible: viewState.available
                                    Line { role: "labelStrong"; text: "Sales in each period" }
                                    AmountLine { label: "Selected period"; compact: viewState.currentSales; exact: viewState.currentSalesExact }
                                    AmountLine { label: "Comparison period"; compact: viewState.previousSales; exact: viewState.previousSalesExact }
                                }
                                Line { role: "reportSection"; visible: viewState.available; text: "What drove the change" }
                                Repeater {
                                    model: viewState.available ? viewState.drivers : null
                                    Card {
                                        required property int index
                                        required property var model
                                        id: driverCard
                                        objectName: "businessQuestionDriver-" + driverCard.index
                                        property var driverItems: driverCard.model.items
                                        Line { role: "labelStrong"; text: driverCard.model.label }
                                        Line { objectName: "businessQuestionDriverAmount-" + driverCard.index; role: "title"; text: driverCard.model.amount }
                                        Line { role: "caption"; visible: text !== ""; text: driverCard.model.info }
                                        QbFoldOut {
                                            visible: driverCard.driverItems.length > 0
                                            width: parent.width
                                            title: "See contributing items"
                                            Column {
                                                width: parent ? parent.width : 0
                                                spacing: 4
                                                Repeater {
                                                    model: driverCard.driverItems
                                                    Row {
                                                        id: rowDelegate
                                                        required property var modelData
                                                        width: parent.width
                                                        spacing: 8
                                                        StyledText { width: parent.width - amountText.width - 8; wrapMode: Text.Wrap; text: rowDelegate.modelData.name }
                                                        StyledText { id: amountText; text: rowDelegate.modelData.amount }
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                            Column {
                                objectName: "businessQuestionWarning"
                                visible: viewState.mode === BusinessQuestionBankScreenState.Answer && !viewState.movement
                                width: parent.width
                                spacing: 10
                                Line { role: "reportSection"; visible: text !== ""; text: viewState.companyName }
                                Card {
                                    Line { role: "title"; text: viewState.wording }
                                    Repeater {
                                        model: viewState.summaryLines
                                        Line { required property string modelData; text: modelData }
                                    }
                                }
                                Line { objectName: "businessQuestionConfirmed"; role: "labelStrong"; text: viewState.confirmedLine }
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Card {
                id: cardDelegate
                required property int index
                required property var model
                objectName: "businessQuestionCustomer-" + cardDelegate.index
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                // Rows left from a warning while another answer loads or shows take no room.
                visible: list.warningShown
                height: visible ? implicitHeight : 0
                Line { role: "labelStrong"; text: cardDelegate.model.customer }
                Grid {
                    width: parent.width
                    columns: AppTypography.scale > 1.3 || width < 300 ? 1 : 2
                    columnSpacing: 12
                    Column {
                        width: parent.columns === 1 ? parent.width : (parent.width - 12) / 2
                        Line { role: "caption"; text: "Current Sales" }
                        Line { text: cardDelegate.model.current }
                    }
                    Column {
                        width: parent.columns === 1 ? parent.width : (parent.width - 12) / 2
                        Line { role: "caption"; text: "Earlier Sales" }
                        Line { text: cardDelegate.model.earlier }
                    }
                }
                Line { role: "caption"; text: cardDelegate.model.pace }
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listFootRoot.height
                        Column {
                            id: listFootRoot
                            width: screen.bodyWidth
                            x: (screen.width - width) / 2
                            spacing: 10
                            topPadding: list.count > 0 && list.footerShown ? 10 : 0
                            bottomPadding: 32
                            OnbTextAction {
                                objectName: "businessQuestionLoadNext"
                                visible: list.warningShown && viewState.moreConfirmed
                                label: "Load next 25"
                                onTapped: viewState.showMoreConfirmed()
                            }
                            QbFoldOut {
                                objectName: "businessQuestionUnassessed"
                                visible: list.warningShown && viewState.unassessedTitle !== ""
                                width: parent.width
                                title: viewState.unassessedTitle
                                Column {
                                    width: parent ? parent.width : 0
                                    spacing: 6
                                    Repeater {
                                        model: viewState.unassessed
                                        Column {
                                            id: columnDelegate
                                            required property var model
                                            width: parent.width
                                            StyledText { width: parent.width; role: "labelStrong"; wrapMode: Text.Wrap; text: columnDelegate.model.customer }
                                            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: columnDelegate.model.reason }
                                        }
                                    }
                                    OnbTextAction {
                                        objectName: "businessQuestionMoreUnassessed"
                                        visible: viewState.moreUnassessed
                                        label: "Show 25 more customers not assessed"
                                        onTapped: viewState.showMoreUnassessed()
                                    }
                                }
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }
}
