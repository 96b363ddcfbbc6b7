pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Expenses

// Against whom an expense head, or the heads of a group, were booked: company, period, then the loading
// view, the failure or unavailable line with the retry, or the partial note, the hero and the ledgers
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
    color: AppColors.page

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

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        inlineStates: true
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "expense-drill-title"
            titleLines: 2
            z: 1
        }

        // One list: company, period, the state views, the partial note and the hero ride in its header, so only
        // the ledgers in view are made (a head can be booked against every customer).
        ListView {
            id: body
            objectName: "expense-drill-body"
            width: parent.width
            height: parent.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            cacheBuffer: 400
            ScrollBar.vertical: ScrollBar { onPressedChanged: if (pressed) body.pinTop = false }
            // The page starts at its top and stays there while its header grows as the reply fills it, until the
            // user scrolls.
            property bool pinTop: true
            onMovementStarted: pinTop = false
            onOriginYChanged: if (pinTop) contentY = originY
            model: screen.ready ? viewState.rows : null

            ViewPart {
                id: bodyHead
                sourceComponent: Component {
                    Item {
                        width: body.width
                        height: column.height
                        Column {
                            id: column
                            x: screen.bodyX
                            width: screen.bodyWidth
                            spacing: 12
                            Item { width: 1; height: 4 }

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
                                RetryAction {
                                    objectName: "expense-drill-retry"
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
                                exact: viewState.hero.shown ? viewState.hero.exact : null
                                basisLine: viewState.hero.basisLine || ""
                                period: viewState.hero.period || ""
                                lines: viewState.hero.lines || []
                                note: viewState.hero.hasNote ? viewState.hero.note : null
                            }
                            // The ledgers' card opens here; the rows continue it and the footer closes it.
                            Rectangle {
                                objectName: "expense-drill-list"
                                visible: screen.ready
                                width: parent.width
                                height: listTitle.implicitHeight + 33
                                color: AppColors.card
                                radius: 16
                                border.width: 1
                                border.color: AppColors.border
                                Rectangle {
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: 16
                                    color: AppColors.card
                                    Rectangle { width: 1; height: parent.height; color: AppColors.border }
                                    Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
                                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                                }
                                StyledText {
                                    id: listTitle
                                    role: "reportSection"
                                    x: 16
                                    y: 16
                                    width: parent.width - 32
                                    wrapMode: Text.Wrap
                                    text: "Ledgers"
                                }
                            }
                            Item { width: 1; height: 0 }
                        }
                    }
                }
            }
            header: bodyHead.component

            delegate: Rectangle {
                id: slot
                required property int index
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
                x: screen.bodyX
                width: screen.bodyWidth
                height: rowColumn.implicitHeight
                color: AppColors.card
                ListView.onPooled: visible = false
                ListView.onReused: visible = true
                Rectangle { z: 1; width: 1; height: parent.height; color: AppColors.border }
                Rectangle { z: 1; x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
                Column {
                    id: rowColumn
                    width: parent.width
                    // A section's head: its title and its amount.
                    Item {
                        objectName: "expense-section-" + slot.section
                        visible: slot.sectionStart
                        width: parent.width
                        height: visible ? Math.max(sectionName.implicitHeight, sectionAmount.implicitHeight) + 24 : 0
                        Rectangle { width: parent.width; height: 1; color: AppColors.border; visible: slot.index > 0 }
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
                    Rectangle { visible: slot.divided; width: parent.width; height: 1; color: AppColors.border }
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

            ViewPart {
                id: bodyFoot
                sourceComponent: Component {
                    Item {
                        width: body.width
                        height: bodyFootRoot.height
                        Column {
                            id: bodyFootRoot
                            x: screen.bodyX
                            width: screen.bodyWidth
                            // The card's tail: the note, and the rounded bottom.
                            Rectangle {
                                visible: screen.ready
                                width: parent.width
                                height: (note.visible ? note.implicitHeight : 0) + 28
                                color: AppColors.card
                                radius: 16
                                border.width: 1
                                border.color: AppColors.border
                                Rectangle {
                                    width: parent.width
                                    height: 16
                                    color: AppColors.card
                                    Rectangle { width: 1; height: parent.height; color: AppColors.border }
                                    Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
                                }
                                QbNote {
                                    id: note
                                    objectName: "expense-drill-note"
                                    visible: viewState.listNote.length > 0
                                    y: 4
                                    width: parent.width
                                    text: viewState.listNote
                                }
                            }
                            Item { width: 1; height: 32 }
                        }
                    }
                }
            }
            footer: bodyFoot.component
        }
    }
}
