import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Expenses

// Against whom an expense head, or the heads of a group, were booked: company, period, then the loading
// view, the failure or unavailable line with "Try again", or the partial note, the hero and the ledgers
// (the group's in sections). The state words and decides everything.
//   kind ("bookedAgainst", "groupParties"); api, questionId, companyGuid, companyName, fromYmd, toYmd,
//   ledgerGuid or groupGuid, subjectName, basisLine.
Rectangle {
    id: screen
    objectName: "expenseDrillScreen"
    property alias screenState: viewState
    property string kind: "bookedAgainst"
    property var api: null
    property string questionId
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string ledgerGuid
    property string groupGuid
    property string subjectName
    property string basisLine
    color: OnbPalette.page

    ExpenseDrillScreenState {
        id: viewState
        textScale: AppTypography.scale
    }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({
        kind: kind, api: api, questionId: questionId, companyGuid: companyGuid, companyName: companyName,
        fromYmd: fromYmd, toYmd: toYmd, ledgerGuid: ledgerGuid, groupGuid: groupGuid, subjectName: subjectName,
        basisLine: basisLine
    })

    readonly property real bodyWidth: Math.min(width, 760) - 32
    readonly property real bodyX: Math.max(16, (width - 760) / 2 + 16)
    readonly property bool ready: viewState.phase === ExpenseDrillScreenState.Ready

    QbPageBar {
        id: bar
        title: viewState.title
        titleName: "expense-drill-title"
        titleLines: 2
        z: 1
    }

    Flickable {
        id: body
        objectName: "expense-drill-body"
        y: bar.height
        width: screen.width
        height: Math.max(0, screen.height - y)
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

            OnbLedgerName { width: parent.width; name: viewState.companyName }
            StyledText { role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: viewState.periodText }

            Column {
                objectName: "expense-drill-loading"
                visible: viewState.phase === ExpenseDrillScreenState.Loading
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
            Column {
                objectName: "expense-drill-message"
                visible: viewState.phase === ExpenseDrillScreenState.Failed
                         || viewState.phase === ExpenseDrillScreenState.Unavailable
                width: parent.width
                spacing: 8
                StyledText {
                    objectName: "expense-drill-message-text"
                    role: "reportBody"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.messageText
                }
                OnbTextAction {
                    objectName: "expense-drill-retry"
                    label: "Try again"
                    onTapped: viewState.retry()
                }
            }
            OnbCard {
                objectName: "expense-drill-partial"
                visible: screen.ready && viewState.partialText.length > 0
                width: parent.width
                StyledText { role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: viewState.partialText }
            }
            QbHero {
                objectName: "expense-drill-hero"
                visible: screen.ready
                width: parent.width
                family: viewState.hero.family || ""
                wording: viewState.hero.wording || ""
                figure: viewState.hero.figure || ""
                exact: viewState.hero.exact === undefined ? null : viewState.hero.exact
                basisLine: viewState.hero.basisLine || ""
                period: viewState.hero.period || ""
                lines: viewState.hero.lines || []
                note: viewState.hero.note === undefined ? null : viewState.hero.note
            }
            QbListCard {
                objectName: "expense-drill-list"
                visible: screen.ready
                width: parent.width
                title: "Ledgers"
                Repeater {
                    // A row per counter-ledger: the list the answer gives.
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
                        required property string section
                        required property string sectionTitle
                        required property string sectionValue
                        required property bool sectionStart
                        objectName: key
                        width: parent ? parent.width : 0
                        // A section's head: its title and its amount.
                        Item {
                            objectName: "expense-section-" + slot.section
                            visible: slot.sectionStart
                            width: parent.width
                            height: visible ? Math.max(sectionName.implicitHeight, sectionAmount.implicitHeight) + 24 : 0
                            Rectangle { width: parent.width; height: 1; color: OnbPalette.border; visible: slot.index > 0 }
                            StyledText {
                                id: sectionName
                                role: "reportSection"
                                x: 16
                                y: 12
                                width: parent.width - 32 - sectionAmount.width - 12
                                wrapMode: Text.Wrap
                                text: slot.sectionTitle
                            }
                            StyledText {
                                id: sectionAmount
                                role: "reportExact"
                                x: parent.width - 16 - width
                                y: 12
                                text: slot.sectionValue
                            }
                        }
                        Rectangle { visible: slot.divided; width: parent.width; height: 1; color: OnbPalette.border }
                        QbRankedRow {
                            width: parent.width
                            rank: slot.rank === undefined ? null : slot.rank
                            name: slot.name
                            valueText: slot.valueText
                            fraction: slot.fraction
                            detail: slot.subLine.length > 0 ? slot.subLine : null
                            expense: slot.expense
                            onTap: slot.tappable ? () => viewState.tapRow(slot.key) : null
                        }
                        required property int index
                    }
                }
                QbNote {
                    objectName: "expense-drill-note"
                    visible: viewState.listNote.length > 0
                    width: parent ? parent.width : 0
                    text: viewState.listNote
                }
            }
        }
    }
}
