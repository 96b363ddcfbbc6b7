pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.Loading
import Velmora.Final.QuestionBank

// The Question Bank: the company card, the count, the search field and the registry's shelves as the
// state lays them out; the loading panel while the registry is on its way and a retry when it failed.
//   companyGuid, companyName, fromYmd, toYmd; standalone (false: hosted in another page, no bar of its own).
Rectangle {
    id: screen
    objectName: "ai-ask-question-bank"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property bool standalone: true
    readonly property real bodyWidth: Math.min(width, 760) - 32
    readonly property real bodyX: Math.max(16, (width - 760) / 2 + 16)
    readonly property real bodyTop: frame.bodyTop
    color: AppColors.page

    FinalQuestionBankScreenState { id: viewState }
    Component.onCompleted: viewState.start({ companyGuid: companyGuid, companyName: companyName,
                                             fromYmd: fromYmd, toYmd: toYmd })

    ReportPage {
        id: frame
        anchors.fill: parent
        barShown: screen.standalone
        barItem: PageBar { look: QbLooks.bar; title: "Question Bank"; titleName: "questionBankTitle" }
        reportState: viewState
        defaultFailed: false
        emptyShown: false
        loadedShown: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty
        // ---- failed ----
        failedContent: RetryPrompt {
            objectName: "question-bank-failed"
            textName: "question-bank-failed-text"
            actionName: "question-bank-retry"
            x: screen.bodyX
            width: screen.bodyWidth
            y: Math.max(16, (parent.height - height) / 2)
            text: viewState.errorText
            textFont: AppTypography.caption(AppTypography.context).font
            textColor: AppTypography.caption(AppTypography.context).color
            actionFont: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            actionColor: AppTypography.reportAction(AppTypography.context, AppColors.accent).color
            onRetried: viewState.retry()
        }

        // ---- loading ----
        loadingContent: Flickable {
            id: loadingView
            width: screen.width
            height: parent.height
            contentHeight: Math.max(height, loadingHolder.height)
            clip: true
            Item {
                id: loadingHolder
                width: loadingView.width
                height: Math.max(loadingView.height, (loadingLoader.item ? loadingLoader.item.implicitHeight : 0) + 32)
                // Made only while the registry loads: leaving gives its message back to the deck.
                BoundLoader {
                    id: loadingLoader
                    active: (viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading)
                    width: Math.min(parent.width - 32, 560)
                    anchors.centerIn: parent
                    sourceComponent: LoadingMessagePanel {
                        objectName: "question-bank-loading"
                        width: loadingLoader.width
                        label: "Preparing your questions…"
                        topic: "question_bank"
                        companyGuid: viewState.companyGuid
                        fromDate: viewState.fromYmd
                        toDate: viewState.toYmd
                        prepared: null
                        compact: false
                    }
                }
            }
        }

        // ---- loaded: one list, the company, count and search above the shelves ----
        ListView {
            id: list
            objectName: "question-bank-list"
            width: screen.width
            height: parent.height
            clip: true
            // Every shelf made at once (a few dozen cards): the rows' places are then measured, never estimated. A
            // list that made its rows as they came into sight and took them from a pool came back from a page over
            // it blank, its rows placed thousands of pixels from where it stood.
            cacheBuffer: 1000000
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            model: viewState.blocks
            property real searchY: 0

            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            // The search slot's place, for the field that floats over it.
                            Binding { target: list; property: "searchY"; value: searchSlot.y }
                            x: screen.bodyX
                            width: screen.bodyWidth
                            topPadding: 16
                            bottomPadding: 12
                            spacing: 12
                            OnbCard {
                                objectName: "question-bank-company"
                                Column {
                                    width: parent.width
                                    spacing: 4
                                    StyledText {
                                        width: parent.width
                                        text: "Ask your books"
                                        wrapMode: Text.Wrap
                                        role: "kicker"
                                    }
                                    OnbLedgerName {
                                        objectName: "question-bank-company-name"
                                        width: parent.width
                                        name: viewState.companyName
                                        style: AppTypography.title(AppTypography.context)
                                    }
                                    StyledText {
                                        objectName: "question-bank-period"
                                        width: parent.width
                                        text: viewState.periodLine
                                        wrapMode: Text.Wrap
                                        role: "caption"
                                    }
                                }
                            }
                            StyledText {
                                objectName: "question-bank-count"
                                width: parent.width
                                text: viewState.countLine
                                wrapMode: Text.Wrap
                                role: "caption"
                            }
                            // The search field's place: the field itself lives outside the list (below), drawn here.
                            Item {
                                id: searchSlot
                                objectName: "question-bank-search-slot"
                                width: parent.width
                                height: search.height
                            }
                        }
                    }
                }
            }
            header: listHead.component

            delegate: Item {
                id: block
                required property string blockKey
                required property int kind
                required property string title
                required property var questions
                x: screen.bodyX
                width: screen.bodyWidth
                height: kind === QuestionBankBlocks.Heading ? heading.implicitHeight + 16 : card.height + 12

                StyledText {
                    id: heading
                    objectName: "question-bank-heading"
                    visible: block.kind === QuestionBankBlocks.Heading
                    y: 4
                    width: parent.width
                    text: block.kind === QuestionBankBlocks.Heading ? block.title : ""
                    wrapMode: Text.Wrap
                    role: "title"
                }
                QbListCard {
                    id: card
                    visible: block.kind === QuestionBankBlocks.Card
                    height: visible ? implicitHeight : 0
                    title: block.title
                    Repeater {
                        // A card holds one shelf's own questions: a handful, all made with their card.
                        model: block.kind === QuestionBankBlocks.Card ? block.questions : []
                        Item {
                            id: row
                            required property int index
                            required property var modelData
                            readonly property bool callable: modelData.callable
                            readonly property real numberWidth: 28 * AppTypography.scale
                            objectName: "qb-question-" + modelData.listingId
                            width: card.width
                            height: lines.implicitHeight + 24
                            property real radius: 0
                            Rectangle {
                                visible: row.index > 0
                                x: 16 + row.numberWidth
                                width: parent.width - x
                                height: 1
                                color: AppColors.border
                            }
                            StyledText {
                                objectName: "qb-question-number"
                                x: 16
                                y: 12
                                width: row.numberWidth
                                text: row.modelData.number
                                role: "caption"
                            }
                            Column {
                                id: lines
                                x: 16 + row.numberWidth
                                y: 12
                                width: Math.max(0, mark.x - 8 - x)
                                spacing: 2
                                StyledText {
                                    objectName: "qb-question-location"
                                    width: parent.width
                                    text: row.modelData.location
                                    wrapMode: Text.Wrap
                                    role: "caption"
                                }
                                StyledText {
                                    objectName: "qb-question-wording"
                                    width: parent.width
                                    text: row.modelData.wording
                                    wrapMode: Text.Wrap
                                    role: "rowName"
                                }
                                StyledText {
                                    objectName: "qb-question-basis"
                                    width: parent.width
                                    text: row.modelData.basis
                                    wrapMode: Text.Wrap
                                    role: "caption"
                                }
                                StyledText {
                                    objectName: "qb-question-reason"
                                    visible: !row.callable
                                    width: parent.width
                                    text: row.modelData.reason
                                    wrapMode: Text.Wrap
                                    role: "caption"
                                }
                            }
                            Item {
                                id: mark
                                x: parent.width - 16 - width
                                y: 12
                                width: 20
                                height: 20
                                InfoSheetGlyph {
                                    objectName: "qb-question-chevron"
                                    visible: row.callable
                                    anchors.fill: parent
                                    kind: "chevronRight"
                                    color: AppColors.accent
                                }
                                QbGlyph {
                                    objectName: "qb-question-paused"
                                    visible: !row.callable
                                    anchors.fill: parent
                                    kind: "pause"
                                    color: AppColors.muted
                                }
                            }
                            VTapArea {
                                enabled: row.callable
                                Accessible.name: row.modelData.wording
                                onTapped: viewState.openQuestion(block.blockKey, row.index)
                            }
                        }
                    }
                }
            }

            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: viewState.noMatch ? noMatch.implicitHeight + 32 : 16
                        StyledText {
                            id: noMatch
                            objectName: "question-bank-no-match"
                            visible: viewState.noMatch
                            x: screen.bodyX
                            y: 8
                            width: screen.bodyWidth
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: "No questions match this search."
                            role: "caption"
                        }
                    }
                }
            }
            footer: listFoot.component
        }

        // The search field over its place in the list's header, not inside the list: a list is a focus scope and
        // hands the focus to its current row each time its rows change, which took the keyboard from the field.
        Item {
            objectName: "question-bank-search-layer"
            visible: list.visible
            x: list.x
            y: list.y
            width: list.width
            height: list.height
            clip: true
            TextField {
                id: search
                objectName: "question-bank-search"
                x: screen.bodyX
                // Where its place in the list's header is, as the list scrolls.
                y: list.headerItem ? list.headerItem.y + list.searchY + list.contentItem.y : 0
                width: screen.bodyWidth
                height: Math.max(48, contentHeight + 20)
                leftPadding: 16 + searchGlyph.width + 8
                placeholderText: "Find a question"
                placeholderTextColor: AppColors.muted
                color: AppColors.ink
                font.pixelSize: 15 * AppTypography.scale
                selectByMouse: true
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: "Find a question"
                onTextChanged: viewState.setQuery(text)
                QbGlyph {
                    id: searchGlyph
                    kind: "search"
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18 * AppTypography.scale
                    height: width
                    color: AppColors.muted
                }
                background: Rectangle {
                    radius: 12
                    color: AppColors.card
                    border.width: search.activeFocus ? 2 : 1
                    border.color: search.activeFocus ? AppColors.accent : AppColors.border
                }
            }
        }
    }
}
