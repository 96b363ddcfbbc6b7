pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CashBankQuestions

// "What is my bank balance?" on one day: money in bank, the bank accounts in credit with their total and
// the bank accounts at zero. The state checks the reply and words every line; this lays them out.
//   companyGuid, companyName, asOn (yyyyMMdd), call, periodApi: as every opener sends them.
Rectangle {
    id: screen
    objectName: "bankBalancePositionScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string asOn
    property var call: undefined
    property bool periodApi: false
    color: AppColors.page

    BankBalancePositionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, asOn: asOn,
                                            call: call, periodApi: periodApi })

    readonly property bool inline: width >= 320 && 15 * AppTypography.scale <= 22
    readonly property color expense: AppColors.base(OnbKit.Expense)

    component AccountRow: CashBankAmountPair {
        required property var model
        label: model.name
        amount: model.amount
        amountColor: model.credit ? screen.expense : AppColors.ink
        inline: screen.inline
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        barItem: PageBar { look: QbLooks.bar; title: "Cash & bank"; titleName: "bankPositionTitle" }
        loadedShown: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty
        emptyShown: false
        loadingContent: BusyIndicator {
            objectName: "bankPositionLoading"
            anchors.centerIn: parent
            running: visible
            visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
        }
        failedContent: VButton {
            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
            horizontalAlignment: Text.AlignHCenter
            objectName: "bankPositionRetry"
            wrap: true
            width: Math.min(screen.width - 32, 480)
            anchors.centerIn: parent
            text: "Bank balance could not be loaded. Retry"
            onTapped: viewState.retry()
        }

        Flickable {
            objectName: "bankPositionBody"
            anchors.fill: parent
            contentHeight: body.height + 32
            clip: true
            Column {
                id: body
                width: Math.min(screen.width, 760) - 32
                x: (screen.width - width) / 2
                y: 16
                spacing: 12
                VText {
                    objectName: "bankPositionCompany"
                    width: parent.width
                    readonly property var style: AppTypography.reportName(AppTypography.context)
                    text: viewState.companyName
                    font: style.font; color: style.color
                    wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                }
                Item {
                    width: parent.width
                    height: Math.max(asOnText.implicitHeight, change.implicitHeight)
                    VText {
                        id: asOnText
                        objectName: "bankPositionAsOn"
                        width: parent.width - change.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        readonly property var style: AppTypography.reportBody(AppTypography.context)
                        text: viewState.asOnLine
                        font: style.font; color: style.color; wrapMode: Text.Wrap
                    }
                    VButton {
                        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                        horizontalAlignment: Text.AlignHCenter
                        id: change
                        objectName: "bankPositionChange"
                        anchors.right: parent.right
                        text: "Change"
                        onTapped: viewState.pickDate()
                    }
                }
                VText {
                    width: parent.width
                    readonly property var style: AppTypography.reportTitle(AppTypography.context)
                    text: "What is my bank balance?"
                    font: style.font; color: style.color; wrapMode: Text.Wrap
                }
                VText {
                    width: parent.width
                    readonly property var style: AppTypography.reportBody(AppTypography.context)
                    text: "Bank and OD ledgers · debit and credit balances separate"
                    font: style.font; color: style.color; wrapMode: Text.Wrap
                }
                VText {
                    width: parent.width
                    readonly property var style: AppTypography.reportBody(AppTypography.context)
                    text: "Money in bank"
                    font: style.font; color: style.color
                }
                Column {
                    objectName: "bank-position-total"
                    width: parent.width
                    spacing: 4
                    VText {
                        objectName: "bankPositionTotalCompact"
                        width: parent.width
                        readonly property var style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width))
                        text: viewState.totalCompact
                        font: style.font; color: style.color; wrapMode: Text.Wrap
                    }
                    QbExactAmount { objectName: "bankPositionTotalExact"; text: viewState.totalExact }
                }
                Repeater { model: viewState.bankRows; delegate: AccountRow { width: body.width } }
                Column {
                    objectName: "bankPositionCredit"
                    visible: viewState.odShown
                    width: parent.width
                    spacing: 12
                    VText {
                        width: parent.width
                        readonly property var style: AppTypography.reportSection(AppTypography.context)
                        text: "Bank credit balances"
                        font: style.font; color: screen.expense; wrapMode: Text.Wrap
                    }
                    Column {
                        width: parent.width
                        spacing: 4
                        VText {
                            objectName: "bankPositionCreditCompact"
                            width: parent.width
                            readonly property var style: AppTypography.reportMetric(AppTypography.context)
                            text: viewState.odCompact
                            font: style.font; color: style.color
                        }
                        QbExactAmount { text: viewState.odExact }
                    }
                    Repeater { model: viewState.odRows; delegate: AccountRow { width: body.width } }
                }
                Column {
                    id: zeroFold
                    objectName: "bankPositionZero"
                    visible: viewState.zeroShown
                    width: parent.width
                    spacing: 12
                    property bool open: false
                    Item {
                        objectName: "bankPositionZeroTile"
                        width: parent.width
                        height: Math.max(44, zeroTitle.implicitHeight + 16)
                        Accessible.role: Accessible.Button
                        Accessible.name: "Zero balance accounts"
                        VText {
                            id: zeroTitle
                            width: parent.width - 32
                            anchors.verticalCenter: parent.verticalCenter
                            readonly property var style: AppTypography.reportSection(AppTypography.context)
                            text: "Zero balance accounts"
                            font: style.font; color: style.color; wrapMode: Text.Wrap
                        }
                        VText {
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            text: zeroFold.open ? "▴" : "▾"
                            font.family: "DejaVu Sans"; font.pixelSize: 16 * AppTypography.scale; color: AppColors.muted
                        }
                        VTapArea { onTapped: zeroFold.open = !zeroFold.open }
                    }
                    Repeater {
                        model: parent.open ? viewState.zeroRows : null
                        delegate: AccountRow { width: body.width }
                    }
                }
            }
        }
    }
}
