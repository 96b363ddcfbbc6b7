pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.QbKit
import Velmora.Final.Home.CashBank
import Velmora.AiAskFab
import Velmora.Charts

// The cash and bank page of one company: the period and the accounts included, the balances with their
// history, where cash went, who paid, and every cash and bank question. Always light.
//   companyGuid, companyName, fromYmd, toYmd (yyyyMMdd), moneyScope ("bank", "cash", "all"); rpc (C++).
Rectangle {
    id: screen
    objectName: "cashBankDashboardScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string moneyScope: "all"
    property var rpc: undefined
    readonly property var ctx: AppTypography.lightContext
    color: AppColors.lightDashPage

    CashBankDashboardScreenState { id: viewState; textScale: AppTypography.scale }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() { viewState.open(companyGuid, companyName, fromYmd, toYmd, moneyScope, rpc) }
    onCompanyGuidChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    onRpcChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }

    readonly property color ink: AppColors.lightInk
    readonly property color support: AppColors.lightSupport
    readonly property color accent: AppColors.brand
    readonly property color cardColor: AppColors.lightCard
    readonly property color border: AppColors.lightBorder

    component Heading: Item {
        id: heading
        property string title
        property string questionId
        objectName: "dashboard-open-" + questionId
        width: parent ? parent.width : implicitWidth
        height: Math.max(44, headingText.implicitHeight + 8)
        Accessible.role: Accessible.Button
        Accessible.name: title
        VText {
            id: headingText
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            readonly property var style: AppTypography.reportSection(screen.ctx)
            text: heading.title; font: style.font; color: screen.ink; wrapMode: Text.Wrap
        }
        VText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: screen.support }
        VTapArea { onTapped: viewState.openQuestion(heading.questionId) }
    }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : implicitWidth
        implicitHeight: inner.implicitHeight + 32
        radius: 16
        color: screen.cardColor
        border.width: 1
        border.color: screen.border
        Column { id: inner; x: 16; y: 16; width: parent.width - 32 }
    }
    component BodyText: VText {
        width: parent ? parent.width : implicitWidth
        readonly property var style: AppTypography.reportBody(screen.ctx)
        font: style.font; color: screen.support; wrapMode: Text.Wrap
    }
    component Link: Item {
        id: link
        property string label
        signal tapped()
        width: linkText.implicitWidth + 8
        height: Math.max(44, linkText.implicitHeight + 12)
        Accessible.role: Accessible.Button
        Accessible.name: label
        VText {
            id: linkText
            anchors.verticalCenter: parent.verticalCenter
            readonly property var style: AppTypography.reportAction(screen.ctx, screen.accent)
            text: link.label; font: style.font; color: screen.accent
        }
        VTapArea { onTapped: link.tapped() }
    }

    // The top bar: back and the title.
    Rectangle {
        id: bar
        width: parent.width
        height: Math.max(56, barTitle.implicitHeight + 20)
        color: screen.cardColor
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.border }
        Item {
            objectName: "backButton"
            x: 8; width: 64; height: 44
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            VText { anchors.centerIn: parent; text: "‹ Back"; font.pixelSize: 16 * AppTypography.scale; color: screen.accent }
            VTapArea { onTapped: Navigator.back() }
        }
        VText {
            id: barTitle
            objectName: "cash-bank-dashboard-title"
            anchors.centerIn: parent
            readonly property var style: AppTypography.reportTitle(screen.ctx)
            text: "Cash & bank"; font: style.font; color: screen.ink
        }
    }

    Flickable {
        id: scroll
        objectName: "cash-bank-dashboard-scroll"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: page.implicitHeight + 16 + (viewState.showAsk ? 96 : 0) + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: page
            x: 16 + Math.max(0, (scroll.width - 32 - width) / 2)
            y: 16
            width: Math.min(scroll.width - 32, 760)
            spacing: 0

            VText {
                objectName: "cash-bank-dashboard-company"
                width: parent.width
                readonly property var style: AppTypography.reportName(screen.ctx)
                text: viewState.companyName; font: style.font; color: screen.ink; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
            }
            Item { width: 1; height: 8 }
            FinalDateControl {
                width: parent.width
                ctx: screen.ctx
                tones: ({ card: screen.cardColor, border: screen.border, accent: screen.accent, muted: screen.support, track: screen.border })
                selection: viewState.period
                rangeKey: "final-date-applied"
                onPeriodChosen: (period) => viewState.choosePeriod(period)
            }
            Item { width: 1; height: 12 }
            VText { text: "Accounts included"; font: AppTypography.reportChart(screen.ctx).font; color: screen.support }
            Item { width: 1; height: 4 }
            ComboBox {
                id: scopeBox
                objectName: "cash-bank-dashboard-scope"
                width: parent.width
                height: Math.max(48, 20 * AppTypography.scale + 20)
                model: viewState.scopes
                textRole: "label"
                valueRole: "value"
                currentIndex: indexOfValue(viewState.scope)
                onActivated: viewState.chooseScope(currentValue)
                Accessible.name: "Accounts included"
                background: Rectangle { radius: 16; color: AppColors.lightFill }
                contentItem: VText {
                    leftPadding: 16
                    verticalAlignment: Text.AlignVCenter
                    text: viewState.scopeLabel
                    font: AppTypography.reportBody(screen.ctx).font
                    color: screen.ink
                }
            }
            Item { width: 1; height: 16 }

            Link {
                objectName: "cash-bank-dashboard-retry"
                visible: viewState.status === ScreenState.Failed
                label: "Cash & bank could not load. Retry"
                onTapped: viewState.retry()
            }
            ProgressBar { objectName: "cash-bank-dashboard-loading"; visible: (viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading); indeterminate: true; width: parent.width }

            Column {
                width: parent.width
                visible: viewState.status === ScreenState.Loaded
                spacing: 0
                Card {
                    objectName: "cash-bank-dashboard-balances"
                    Heading { title: "Balances"; questionId: viewState.balanceCard.questionId || "" }
                    Item { width: 1; height: 12 }
                    VText {
                        objectName: "cash-bank-dashboard-as-on"
                        width: parent.width
                        readonly property var style: AppTypography.reportChart(screen.ctx)
                        text: viewState.balanceCard.asOnLine || ""; font: style.font; color: screen.support; wrapMode: Text.Wrap
                    }
                    Item { width: 1; height: 12 }
                    CashBankPositionFigures {
                        visible: !!viewState.balanceCard.available
                        ctx: screen.ctx
                        figures: viewState.balanceCard.figures || []
                        stacked: viewState.figuresStacked
                    }
                    Item { width: 1; height: 16; visible: !!viewState.balanceCard.available }
                    CashBankBalanceHistory {
                        visible: !!viewState.balanceCard.available
                        width: parent.width
                        historyState: viewState.history
                    }
                    BodyText {
                        objectName: "cash-bank-dashboard-balance-reason"
                        visible: !viewState.balanceCard.available
                        text: viewState.balanceCard.reason || ""
                    }
                }
                Item { width: 1; height: 12 }
                Card {
                    objectName: "cash-bank-dashboard-spend"
                    Heading { title: "Where did our cash go?"; questionId: "cash_bank.cash_spent.v1" }
                    Item { width: 1; height: 12 }
                    BodyText { objectName: "cash-bank-dashboard-spend-reason"; visible: !viewState.spendCard.available; text: viewState.spendCard.reason || "" }
                    Column {
                        width: parent.width
                        visible: !!viewState.spendCard.available
                        VText {
                            objectName: "cash-bank-dashboard-spend-total"
                            width: parent.width
                            readonly property var style: AppTypography.reportHero(screen.ctx, 27)
                            text: viewState.spendCard.compact || ""; font: style.font; color: screen.ink
                        }
                        Item { width: 1; height: 4 }
                        QbExactAmount { width: parent.width; text: viewState.spendCard.exact || ""; style: AppTypography.reportExact(screen.ctx) }
                        Item { width: 1; height: 8 }
                        // The daily chart stands bare in this card; a day opens that day's payments.
                        Item {
                            objectName: "cash-bank-dashboard-daily-slot"
                            width: parent.width
                            height: dailyChart.height
                            CashSpentChart {
                                id: dailyChart
                                objectName: "cash-bank-dashboard-daily-chart"
                                width: parent.width
                                bare: true
                                ctx: screen.ctx
                                mutedColor: screen.support
                                borderColor: screen.border
                                series: viewState.dailySeries
                                onDayOpened: (day) => viewState.openSpendDay(day.date)
                            }
                        }
                        Item { width: 1; height: 12 }
                        VText {
                            width: parent.width
                            readonly property var style: AppTypography.reportSection(screen.ctx)
                            text: "Where it went"; font: style.font; color: screen.ink
                        }
                        Repeater {
                            model: viewState.spendCard.purposes || []
                            delegate: Item {
                                id: purposeDelegate
                                required property var modelData
                                required property int index
                                objectName: "cash-bank-purpose-" + index
                                width: parent.width
                                height: Math.max(purposeLabel.implicitHeight, purposeAmount.implicitHeight) + 20
                                readonly property var style: AppTypography.reportName(screen.ctx)
                                VText {
                                    id: purposeLabel
                                    y: 10
                                    width: parent.width - purposeAmount.implicitWidth - 12
                                    text: purposeDelegate.modelData.label; font: parent.style.font; color: screen.ink; wrapMode: Text.Wrap
                                }
                                VText { id: purposeAmount; y: 10; anchors.right: parent.right; text: purposeDelegate.modelData.amount; font: parent.style.font; color: screen.ink }
                            }
                        }
                        Link { objectName: "cash-bank-dashboard-all-payments"; label: "Open all payments"; onTapped: viewState.openQuestion("cash_bank.cash_spent.v1") }
                    }
                }
                Item { width: 1; height: 12 }
                Card {
                    objectName: "cash-bank-dashboard-receipts"
                    Heading { title: "Who paid us?"; questionId: "cash_bank.received.all.v1" }
                    Item { width: 1; height: 12 }
                    BodyText { objectName: "cash-bank-dashboard-receipts-reason"; visible: !viewState.receiptsCard.available; text: viewState.receiptsCard.reason || "" }
                    Column {
                        width: parent.width
                        visible: !!viewState.receiptsCard.available
                        BodyText { text: "Money received" }
                        VText {
                            objectName: "cash-bank-dashboard-receipts-total"
                            width: parent.width
                            readonly property var style: AppTypography.reportHero(screen.ctx, 27)
                            text: viewState.receiptsCard.compact || ""; font: style.font; color: screen.ink
                        }
                        Item { width: 1; height: 4 }
                        QbExactAmount { width: parent.width; text: viewState.receiptsCard.exact || ""; style: AppTypography.reportExact(screen.ctx) }
                        Item { width: 1; height: 12 }
                        BodyText { objectName: "cash-bank-dashboard-no-receipts"; visible: (viewState.receiptsCard.emptyText || "") !== ""; text: viewState.receiptsCard.emptyText || "" }
                        Repeater {
                            model: viewState.receiptsCard.rows || []
                            // Ranked rows drawn in the page's light colours whatever the app's theme.
                            delegate: Item {
                                id: receipt
                                required property var modelData
                                required property int index
                                objectName: modelData.key
                                width: parent.width
                                height: receiptColumn.implicitHeight + 16
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData.rank + ". " + modelData.name + ", " + modelData.value
                                readonly property var style: AppTypography.reportName(screen.ctx)
                                VText {
                                    id: rankText
                                    y: 8
                                    width: Math.max(22, implicitWidth)
                                    text: receipt.modelData.rank; font: receipt.style.font; color: screen.support
                                }
                                Column {
                                    id: receiptColumn
                                    x: rankText.width + 8
                                    y: 8
                                    width: parent.width - x - 18
                                    spacing: 4
                                    Item {
                                        width: parent.width
                                        height: Math.max(receiptName.implicitHeight, receiptValue.implicitHeight)
                                        VText {
                                            id: receiptName
                                            width: parent.width - receiptValue.implicitWidth - 12
                                            text: receipt.modelData.name; font: receipt.style.font; color: screen.ink; wrapMode: Text.Wrap
                                        }
                                        VText { id: receiptValue; anchors.right: parent.right; text: receipt.modelData.value; font: receipt.style.font; color: screen.ink }
                                    }
                                    BodyText { visible: receipt.modelData.group !== ""; text: receipt.modelData.group }
                                    Rectangle {
                                        width: parent.width; height: 6; radius: 3; color: AppColors.lightBorder
                                        Rectangle { width: parent.width * Math.max(0, Math.min(1, receipt.modelData.fraction)); height: parent.height; radius: 3; color: AppColors.positiveGreen }
                                    }
                                }
                                VText {
                                    anchors.right: parent.right; y: 8
                                    text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 18 * AppTypography.scale; color: screen.support
                                }
                                VTapArea { onTapped: viewState.openReceipt(receipt.index) }
                            }
                        }
                        Link { objectName: "cash-bank-dashboard-all-receipts"; label: "Open all receipts"; onTapped: viewState.openQuestion("cash_bank.received.all.v1") }
                    }
                }
                Item { width: 1; height: 20 }
                VText {
                    width: parent.width
                    readonly property var style: AppTypography.reportSection(screen.ctx)
                    text: "All cash & bank questions"; font: style.font; color: screen.ink
                }
                Item { width: 1; height: 8 }
                Rectangle {
                    width: parent.width
                    implicitHeight: questionList.implicitHeight
                    height: implicitHeight
                    radius: 16
                    color: screen.cardColor
                    border.width: 1
                    border.color: screen.border
                    Column {
                        id: questionList
                        x: 14
                        width: parent.width - 28
                        Repeater {
                            model: viewState.questions
                            delegate: Item {
                                id: question
                                required property string key
                                required property string questionId
                                required property string wording
                                required property bool callable
                                required property string note
                                required property int index
                                objectName: key
                                width: questionList.width
                                height: questionColumn.implicitHeight + 24
                                Accessible.role: callable ? Accessible.Button : Accessible.StaticText
                                Accessible.name: wording
                                Rectangle { visible: question.index > 0; width: parent.width; height: 1; color: screen.border }
                                Column {
                                    id: questionColumn
                                    y: 12
                                    width: parent.width - 24
                                    VText {
                                        width: parent.width
                                        readonly property var style: AppTypography.reportName(screen.ctx)
                                        text: question.wording; font.family: style.font.family; font.weight: style.font.weight
                                        font.pixelSize: 15 * AppTypography.scale; color: screen.ink; wrapMode: Text.Wrap
                                    }
                                    VText {
                                        objectName: question.key + "-note"
                                        visible: question.note !== ""
                                        width: parent.width
                                        readonly property var style: AppTypography.chartMeta(screen.ctx)
                                        text: question.note; font.family: style.font.family
                                        font.pixelSize: 12 * AppTypography.scale; color: screen.support; wrapMode: Text.Wrap
                                    }
                                }
                                VText {
                                    visible: question.callable
                                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                    text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: screen.support
                                }
                                VTapArea { enabled: question.callable; onTapped: viewState.openQuestion(question.questionId) }
                            }
                        }
                    }
                }
            }
        }
    }

    // The assistant's button, opening the assistant on this page's scope and period.
    AiAskScreenFab {
        visible: viewState.showAsk
        scopeId: "cash_bank"
        companyGuid: viewState.companyGuid
        companyName: viewState.companyName
        fromYmd: viewState.period.fromYmd || ""
        toYmd: viewState.period.toYmd || ""
        tint: screen.accent
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
    }
}
