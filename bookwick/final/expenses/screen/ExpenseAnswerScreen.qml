pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Expenses

// Every expense answer page in one frame: company, period, then by the loader's state the loading view,
// the failure or unavailable line with the retry, or the answer (partial card, hero, the list card,
// caveats and "What is counted?"). The state words and decides everything.
//   kind; companyGuid, companyName, fromYmd, toYmd, api; listId; loader, month; ledgerGuid, headName.
Rectangle {
    id: screen
    objectName: "expenseAnswerScreen"
    property alias screenState: viewState
    property string kind: "headList"
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var api: null
    property string listId
    property var loader: null
    property string month
    property string ledgerGuid
    property string headName
    color: AppColors.page

    ExpenseAnswerScreenState {
        id: viewState
        textScale: AppTypography.scale
    }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({
        kind: kind, companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, api: api,
        listId: listId, loader: loader, month: month, ledgerGuid: ledgerGuid, headName: headName
    })
    Component.onDestruction: viewState.close()

    readonly property real bodyWidth: Math.min(width, 760) - 32
    readonly property real bodyX: Math.max(16, (width - 760) / 2 + 16)
    readonly property bool ready: viewState.phase === ExpenseAnswerScreenState.Ready

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        inlineStates: true
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "expense-title"
            titleLines: 2
            z: 1
        }

        Flickable {
            id: body
            objectName: "expense-body"
            width: parent.width
            height: parent.height
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 12

                OnbLedgerName {
                    objectName: "expense-company"
                    width: parent.width
                    name: viewState.companyName
                }
                FinalDateControl {
                    objectName: "expense-period"
                    visible: viewState.periodControl
                    width: parent.width
                    showShortcuts: true
                    selection: viewState.selection
                    onPeriodChosen: (period) => viewState.applyPeriodMap(period)
                }
                StyledText {
                    objectName: "expense-period-text"
                    visible: !viewState.periodControl
                    role: "reportBody"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.periodText
                }

                // Loading.
                Column {
                    objectName: "expense-loading"
                    visible: viewState.phase === ExpenseAnswerScreenState.Loading
                    width: parent.width
                    spacing: 12
                    topPadding: 24
                    BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
                    StyledText {
                        role: "reportBody"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: viewState.loadingText
                    }
                }
                // Failed or unavailable.
                Column {
                    objectName: "expense-message"
                    visible: viewState.phase === ExpenseAnswerScreenState.Failed
                             || viewState.phase === ExpenseAnswerScreenState.Unavailable
                    width: parent.width
                    spacing: 8
                    StyledText {
                        objectName: "expense-message-text"
                        role: "reportBody"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: viewState.messageText
                    }
                    RetryAction {
                        objectName: "expense-retry"
                        onRetried: viewState.retry()
                        // The link look: the strong label, underlined, the whole padded line pressable.
                        font: AppTypography.style("labelStrong", AppTypography.context).font
                        color: AppTypography.style("labelStrong", AppTypography.context).color
                        padding: 0
                        minHeight: 0
                        Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                    }
                }

                OnbCard {
                    objectName: "expense-partial"
                    visible: screen.ready && viewState.partialText.length > 0
                    width: parent.width
                    StyledText {
                        role: "reportBody"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: viewState.partialText
                    }
                }
                OnbCard {
                    objectName: "expense-intro"
                    visible: viewState.introShown
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 4
                        StyledText { role: "reportSection"; width: parent.width; wrapMode: Text.Wrap; text: "Choose an expense head" }
                        StyledText {
                            role: "reportBody"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: "See it month by month, and open any month's vouchers."
                        }
                        Item { width: 1; height: 8 }
                        SearchField { width: parent.width; shown: true }
                    }
                }
                OnbCard {
                    objectName: "expense-name-card"
                    visible: screen.ready && viewState.nameCardTitle.length > 0
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 4
                        StyledText { role: "reportTitle"; width: parent.width; wrapMode: Text.Wrap; text: viewState.nameCardTitle }
                        StyledText { role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: viewState.nameCardText }
                    }
                }
                QbHero {
                    objectName: "expense-hero"
                    visible: screen.ready && viewState.hero.shown === true
                    width: parent.width
                    family: viewState.hero.family || ""
                    wording: viewState.hero.wording || ""
                    figure: viewState.hero.figure || ""
                    exact: viewState.hero.shown ? viewState.hero.exact : null
                    basisLine: viewState.hero.basisLine || ""
                    period: viewState.hero.period || ""
                    lines: viewState.hero.lines || []
                    note: viewState.hero.hasNote ? viewState.hero.note : null
                }
                QbListCard {
                    objectName: "expense-list"
                    visible: screen.ready && viewState.listShown
                    width: parent.width
                    title: viewState.listTitle
                    header: listSearch.shown ? listSearch : null
                    footer: viewState.footerLabel.length > 0 ? footerButton : null
                    Repeater {
                        // At most the shown count of heads (25 more a tap), or a period's months.
                        model: screen.ready ? viewState.rows : null
                        delegate: Column {
                            id: slot
                            required property string key
                            required property var rank
                            required property string name
                            required property string valueText
                            required property real fraction
                            required property string subLine
                            required property bool expense
                            required property bool tappable
                            required property bool divided
                            objectName: key
                            width: parent ? parent.width : 0
                            Rectangle {
                                visible: slot.divided
                                width: parent.width
                                height: 1
                                color: AppColors.border
                            }
                            QbRankedRow {
                                width: parent.width
                                rank: slot.rank === undefined ? null : slot.rank
                                name: slot.name
                                valueText: slot.valueText
                                fraction: slot.fraction
                                detail: slot.subLine.length > 0 ? slot.subLine : null
                                expense: slot.expense
                                tappable: slot.tappable
                                onTapped: viewState.tapRow(slot.key)
                            }
                        }
                    }
                    QbNote {
                        objectName: "expense-list-note"
                        visible: viewState.listNote.length > 0
                        width: parent ? parent.width : 0
                        text: viewState.listNote
                    }
                }
                Column {
                    objectName: "expense-caveats"
                    visible: screen.ready
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: screen.ready ? viewState.caveats : []
                        delegate: StyledText {
                            required property string modelData
                            role: "caption"
                            tint: AppColors.reportSupport
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: modelData
                        }
                    }
                }
                OnbTextAction {
                    objectName: "expense-info"
                    visible: screen.ready
                    label: "What is counted?"
                    onTapped: viewState.openInformation()
                }
            }
        }
    }

    SearchField {
        id: listSearch
        shown: screen.ready && viewState.kind !== ExpenseAnswerScreenState.HeadPicker && viewState.searchShown
    }
    VButton {
        id: footerButton
        role: VButton.Footer
        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
        color: AppColors.accent
        objectName: "expense-footer"
        visible: viewState.footerLabel.length > 0
        width: screen.bodyWidth
        text: viewState.footerLabel
        onTapped: viewState.tapFooter()
    }

    component SearchField: TextField {
        id: search
        property bool shown: true
        readonly property var style: AppTypography.reportBody(AppTypography.context)
        objectName: viewState.searchKey
        visible: shown
        height: Math.max(44, contentHeight + 18)
        leftPadding: 34
        placeholderText: "Search by head or group"
        placeholderTextColor: AppColors.muted
        color: AppColors.ink
        font: style.font
        selectByMouse: true
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        Accessible.name: placeholderText
        text: viewState.searchText
        onTextEdited: viewState.setSearchText(text)
        background: Rectangle {
            radius: 10
            color: AppColors.fill
            border.width: search.activeFocus ? 2 : 0
            border.color: AppColors.accent
            Canvas {
                // The search glass.
                x: 10; width: 16; height: 16
                anchors.verticalCenter: parent.verticalCenter
                property color ink: AppColors.muted
                onInkChanged: requestPaint()
                onPaint: {
                    const c = getContext("2d"); c.reset()
                    c.strokeStyle = ink; c.lineWidth = 2
                    c.beginPath(); c.arc(6.5, 6.5, 5, 0, 2 * Math.PI); c.stroke()
                    c.beginPath(); c.moveTo(10.5, 10.5); c.lineTo(15, 15); c.stroke()
                }
            }
        }
    }
}
