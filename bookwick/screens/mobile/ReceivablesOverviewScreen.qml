pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Receivables
import Velmora.Mobile

// The phone's receivables page: the search over every debtor ledger first, then the as-on card, the net
// worked from debits and credits, the debtors in two tabs, the doors and the explore card; or the search's
// results in place of all that. The state loads, ranks and words every line; this view lays them out.
//   companyGuid, companyName, fromYmd, toYmd (as the phone home opens it).
Rectangle {
    id: screen
    objectName: "receivablesOverviewScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string fromDate
    property string asOnDate
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property real s: AppTypography.scale
    readonly property bool sideBySide: viewState.rowSideBySide(bodyWidth - 32, s)
    color: AppColors.page

    ReceivablesOverviewScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName,
                                            fromYmd: fromYmd || fromDate, toYmd: toYmd || asOnDate })
    Component.onDestruction: viewState.close()

    // ---- app bar ----
    Rectangle {
        id: bar
        z: 2
        width: screen.width
        height: Math.max(64 * screen.s, heading.implicitHeight + 16)
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            x: 8; width: 44; height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back(); HoverHandler { id: backHover } }
            VToolTip { text: "Back"; visible: backHover.hovered; delay: 500 }
        }
        Column {
            id: heading
            x: back.x + back.width + 8
            width: Math.max(0, shareButton.x - x - 8)
            anchors.verticalCenter: parent.verticalCenter
            StyledText { objectName: "receivables-title"; width: parent.width; role: "reportTitle"; text: "Receivables" }
            StyledText {
                objectName: "receivables-company"; width: parent.width; role: "reportName"
                elide: Text.ElideRight; text: viewState.companyTitle
            }
            StyledText {
                objectName: "receivables-books-line"; width: parent.width; role: "caption"
                wrapMode: Text.Wrap; text: viewState.booksLine
            }
        }
        Item {
            id: shareButton
            objectName: "receivables-share"
            x: screen.width - width - 8
            width: 44; height: 44
            anchors.verticalCenter: parent.verticalCenter
            enabled: viewState.shareEnabled
            opacity: enabled ? 1 : 0.4
            QbGlyph { kind: "open"; color: AppColors.accent; width: 20; height: 20; anchors.centerIn: parent }
            VTapArea { Accessible.name: "Share receivables"; onTapped: viewState.share(); HoverHandler { id: shareHover } }
            VToolTip { text: "Share receivables"; visible: shareHover.hovered; delay: 500 }
        }
    }

    // ---- skeleton ----
    Column {
        objectName: "receivables-skeleton"
        visible: viewState.body === ReceivablesOverviewScreenState.Skeleton
        x: (screen.width - screen.bodyWidth) / 2
        y: bar.height + 16
        width: screen.bodyWidth
        spacing: 16
        Repeater {
            // Two blank cards, always two: not a row list.
            model: [154, 360]
            Rectangle { required property int modelData; width: parent.width; height: modelData; radius: 16; color: AppColors.fill }
        }
    }

    // ---- failed ----
    Column {
        objectName: "receivables-failed"
        visible: viewState.body === ReceivablesOverviewScreenState.Failed
        x: (screen.width - screen.bodyWidth) / 2
        width: screen.bodyWidth
        y: bar.height + Math.max(24, (screen.height - bar.height - height) / 3)
        spacing: 10
        QbGlyph { kind: "info"; color: AppColors.muted; width: 36; height: 36; anchors.horizontalCenter: parent.horizontalCenter }
        StyledText { width: parent.width; role: "reportSection"; horizontalAlignment: Text.AlignHCenter; text: "Could not load receivables" }
        StyledText { width: parent.width; role: "reportBody"; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: "Check your connection and try again." }
        RetryAction {
            objectName: "receivables-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            font: AppTypography.style("labelStrong", AppTypography.context).font
            color: AppColors.selectedInk
            fill: AppColors.selectedFill
            radius: height / 2
            padding: 14
            minHeight: 40
            onRetried: viewState.retry()
        }
    }

    // ---- page: one list whose rows are the search's matches; everything else is its header ----
    ViewPart {
        id: pageHead
        sourceComponent: Component {
            Item {
                implicitHeight: pageHeadBody.height
                Column {
                    id: pageHeadBody
                    x: (page.width - screen.bodyWidth) / 2
                    width: screen.bodyWidth
                    spacing: 16
                    topPadding: 16
                    bottomPadding: viewState.searching ? 8 : 24

                    TextField {
                        id: search
                        objectName: "receivables-search"
                        width: parent.width
                        height: Math.max(viewState.searching ? 52 : 44, contentHeight + 20)
                        leftPadding: 36
                        rightPadding: text.length > 0 ? 44 : 12
                        text: viewState.query
                        placeholderText: viewState.searchHint
                        placeholderTextColor: AppColors.muted
                        color: AppColors.ink
                        font.pixelSize: (viewState.searching ? 16 : 14.5) * screen.s
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        EnterKey.type: Qt.EnterKeySearch
                        onTextEdited: viewState.setQuery(text)
                        onAccepted: viewState.submitSearch()
                        Accessible.name: viewState.searchHint
                        background: Rectangle {
                            radius: 12
                            color: AppColors.card
                            border.width: search.activeFocus ? 2 : 1
                            border.color: search.activeFocus ? AppColors.accent : AppColors.border
                            QbGlyph { kind: "search"; x: 10; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                        }
                        Item {
                            objectName: "receivables-search-clear"
                            visible: search.text.length > 0
                            anchors.right: parent.right
                            width: 44; height: parent.height
                            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.muted; text: "×" }
                            VTapArea { Accessible.name: "Clear search"; onTapped: viewState.clearQuery(); HoverHandler { id: clearHover } }
                            VToolTip { text: "Clear search"; visible: clearHover.hovered; delay: 500 }
                        }
                    }

                    // The search's heading or its no-match sentence.
                    Item {
                        visible: viewState.searching
                        width: parent.width
                        height: Math.max(found.implicitHeight, foundOn.implicitHeight)
                        StyledText {
                            id: found; objectName: "receivables-results-heading"
                            visible: viewState.noMatchText === ""
                            width: parent.width * 0.55; role: "reportSection"; wrapMode: Text.Wrap
                            text: viewState.resultsHeading
                        }
                        StyledText {
                            id: foundOn
                            visible: viewState.noMatchText === ""
                            anchors.right: parent.right
                            width: parent.width * 0.45; horizontalAlignment: Text.AlignRight; role: "caption"; wrapMode: Text.Wrap
                            text: viewState.resultsAsOn
                        }
                    }
                    OnbCard {
                        objectName: "receivables-no-match"
                        visible: viewState.noMatchText !== ""
                        Column {
                            width: parent.width
                            spacing: 6
                            StyledText { objectName: "receivables-no-match-text"; width: parent.width; role: "reportSection"; wrapMode: Text.Wrap; text: viewState.noMatchText }
                            StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: "Check the spelling or use fewer words." }
                        }
                    }

                    // ---- the normal content ----
                    OnbCard {
                        objectName: "receivables-as-on"
                        visible: !viewState.searching
                        Item {
                            width: parent.width
                            height: Math.max(asOnText.implicitHeight, change.implicitHeight)
                            StyledText {
                                id: asOnText; objectName: "receivables-as-on-line"
                                width: parent.width - change.width - 12; anchors.verticalCenter: parent.verticalCenter
                                role: "reportBody"; wrapMode: Text.Wrap; text: viewState.asOnLine
                            }
                            VButton {
                                role: VButton.Chip
                                look: MobileLooks.selectedPill
                                id: change
                                objectName: "receivables-change-date"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                active: viewState.changeEnabled
                                iconName: "calendar"
                                text: "Change"
                                onTapped: viewState.chooseDate()
                            }
                        }
                    }

                    OnbCard {
                        objectName: "receivables-hero"
                        visible: !viewState.searching
                        Column {
                            width: parent.width
                            spacing: 8
                            StyledText { objectName: "receivables-hero-title"; width: parent.width; role: "reportSection"; text: viewState.heroTitle }
                            StyledText {
                                objectName: "receivables-hero-figure"; width: parent.width; role: "reportHero"
                                color: viewState.heroCredit ? viewState.creditTone : AppColors.ink
                                text: viewState.heroFigure
                            }
                            StyledText {
                                objectName: "receivables-hero-exact"; width: parent.width; role: "reportExact"
                                text: viewState.heroExact
                            }
                            Rectangle {
                                width: parent.width
                                height: working.implicitHeight + 24
                                radius: 12
                                color: AppColors.fill
                                Column {
                                    id: working
                                    x: 12; y: 12
                                    width: parent.width - 24
                                    spacing: 10
                                    WorkingLine { objectName: "receivables-working-owing"; label: "To receive (Dr)"; caption: viewState.owingCaption; value: viewState.owingValue }
                                    WorkingLine { objectName: "receivables-working-credit"; label: "Less: credits / advances (Cr)"; caption: viewState.creditCaption; value: viewState.creditValue }
                                    WorkingLine {
                                        objectName: "receivables-working-net"; label: viewState.heroTitle; caption: "Debit less credit"
                                        value: viewState.netValue; strong: true
                                        ink: viewState.heroCredit ? viewState.creditTone : AppColors.ink
                                    }
                                }
                            }
                            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: "Sundry Debtors · includes own branches · including GST" }
                        }
                    }

                    OnbCard {
                        objectName: "receivables-list"
                        visible: !viewState.searching
                        Column {
                            width: parent.width
                            spacing: 12
                            Column {
                                width: parent.width
                                StyledText { width: parent.width; role: "reportSection"; text: "All debtors" }
                                StyledText { width: parent.width; role: "caption"; text: "Ledgers with a closing balance" }
                            }
                            Row {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    // The two tabs: a fixed pair.
                                    model: [false, true]
                                    Rectangle {
                                        required property bool modelData
                                        readonly property bool chosen: viewState.advances === modelData
                                        objectName: modelData ? "receivables-tab-credits" : "receivables-tab-owing"
                                        width: (parent.width - 8) / 2
                                        height: tabText.implicitHeight + 16
                                        radius: 10
                                        color: chosen ? viewState.tabGround : "transparent"
                                        border.width: 1
                                        border.color: chosen ? viewState.tabGround : AppColors.border
                                        Behavior on color { ColorAnimation { duration: 160 } }
                                        StyledText {
                                            id: tabText
                                            anchors.centerIn: parent
                                            width: parent.width - 12
                                            horizontalAlignment: Text.AlignHCenter
                                            role: "labelStrong"; wrapMode: Text.Wrap
                                            color: parent.chosen ? viewState.tabInk : AppColors.muted
                                            text: parent.modelData ? viewState.creditTab : viewState.owingTab
                                            Behavior on color { ColorAnimation { duration: 160 } }
                                        }
                                        VTapArea { Accessible.name: tabText.text.replace("\n", " "); onTapped: viewState.selectView(parent.modelData) }
                                    }
                                }
                            }
                            Column {
                                width: parent.width
                                // The page scrolls as a whole and shows at most the rows asked for, ten more a tap.
                                Repeater {
                                    model: viewState.rows
                                    DebtorLine {
                                        required property int index
                                        required property int position
                                        required property string name
                                        required property string amount
                                        required property string spoken
                                        objectName: "receivables-row-" + index
                                        width: parent.width
                                        partyName: name
                                        amountText: amount
                                        onOpened: viewState.openDebtor(position)
                                    }
                                }
                            }
                            StyledText {
                                objectName: "receivables-empty"
                                visible: text !== ""
                                width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: viewState.emptyText
                            }
                            VButton {
                                role: VButton.Chip
                                look: MobileLooks.selectedPill
                                objectName: "receivables-load-more"
                                visible: viewState.loadMoreText !== ""
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: viewState.loadMoreText
                                onTapped: viewState.loadMore()
                            }
                            StyledText { objectName: "receivables-footer"; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: viewState.footer }
                        }
                    }

                    Door { objectName: "receivables-door-chase"; title: "Who needs a follow-up?"; subtitle: "Open chase list"; onOpened: viewState.openDoor("chase") }
                    Door { objectName: "receivables-door-ageing"; title: "Ageing bands"; subtitle: "Bill age and days past due"; onOpened: viewState.openDoor("ageing") }
                    Door { objectName: "receivables-door-collections"; title: "Collections by customer"; subtitle: "Cash and bank received · month by month"; onOpened: viewState.openDoor("collections") }

                    Repeater {
                        // One section per key: a new date or a pull makes a new one, which reads afresh.
                        model: !viewState.searching && viewState.companyGuid !== "" ? [viewState.slowerKey] : []
                        CustomersPayingSlowerSection {
                            required property string modelData
                            objectName: "receivables-slower"
                            companyGuid: viewState.companyGuid
                            companyName: viewState.companyName
                            fromDate: viewState.fromDate
                            toDate: viewState.asOnDate
                            faster: false
                        }
                    }

                    ReceivablesExploreCard {
                        objectName: "receivables-explore"
                        visible: !viewState.searching
                        width: parent.width
                        companyGuid: viewState.companyGuid
                        companyName: viewState.companyName
                        fromDate: viewState.fromDate
                        asOnDate: viewState.asOnDate
                    }
                }
            }
        }
    }
    ListView {
        id: page
        objectName: "receivables-page"
        visible: viewState.body === ReceivablesOverviewScreenState.Page
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        reuseItems: true
        model: viewState.results
        spacing: 8
        boundsBehavior: viewState.searching ? Flickable.StopAtBounds : Flickable.DragOverBounds
        onDragEnded: if (contentY - originY < -72 && !viewState.searching) viewState.refresh()
        header: pageHead.component
        delegate: Item {
            id: result
            required property int index
            required property int position
            required property string name
            required property string amount
            required property string creditLine
            required property string spoken
            x: (page.width - screen.bodyWidth) / 2
            width: screen.bodyWidth
            height: card.implicitHeight
            ListView.onPooled: result.visible = false
            ListView.onReused: result.visible = true
            OnbCard {
                id: card
                objectName: "receivables-result-" + result.index
                Column {
                    width: parent.width
                    spacing: 4
                    StyledText { objectName: "receivables-result-name"; width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: result.name }
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: "Open-bill history is on the customer page" }
                    StyledText { objectName: "receivables-result-amount"; width: parent.width; role: "reportMetric"; text: result.amount }
                    StyledText { visible: result.creditLine !== ""; width: parent.width; role: "caption"; text: result.creditLine }
                }
            }
            VTapArea { Accessible.name: result.spoken; onTapped: viewState.openDebtor(result.position) }
        }
    }


    component WorkingLine: Item {
        id: itemRoot
        property string label
        property string caption
        property string value
        property bool strong: false
        property color ink: AppColors.ink
        width: parent ? parent.width : 0
        height: Math.max(left.implicitHeight, right.implicitHeight)
        Column {
            id: left
            width: parent.width * 0.58
            StyledText { width: parent.width; role: itemRoot.strong ? "labelStrong" : "label"; wrapMode: Text.Wrap; text: itemRoot.label }
            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: itemRoot.caption }
        }
        StyledText {
            id: right
            anchors.right: parent.right
            width: parent.width * 0.42
            horizontalAlignment: Text.AlignRight
            role: itemRoot.strong ? "labelStrong" : "label"
            color: itemRoot.ink
            wrapMode: Text.Wrap
            text: itemRoot.value
        }
    }

    component DebtorLine: Item {
        id: line
        property string partyName
        property string amountText
        signal opened()
        height: Math.max(44, (screen.sideBySide ? Math.max(nameText.implicitHeight, amountLabel.implicitHeight)
                                                 : nameText.implicitHeight + amountLabel.implicitHeight + 4) + 16)
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        StyledText {
            id: nameText
            objectName: "receivables-row-name"
            y: 8
            width: screen.sideBySide ? (line.width - 40) * 0.6 : line.width - 24
            role: "rowName"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
            text: line.partyName
        }
        StyledText {
            id: amountLabel
            objectName: "receivables-row-amount"
            x: screen.sideBySide ? line.width - 24 - width : 0
            y: screen.sideBySide ? 8 : nameText.y + nameText.implicitHeight + 4
            width: screen.sideBySide ? (line.width - 40) * 0.4 : line.width - 24
            horizontalAlignment: screen.sideBySide ? Text.AlignRight : Text.AlignLeft
            role: "metric"
            text: line.amountText
        }
        StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "caption"; text: "›" }
        VTapArea { Accessible.name: "Open Debtors analysis for " + line.partyName; onTapped: line.opened() }
    }

    component Door: OnbCard {
        id: door
        property string title
        property string subtitle
        signal opened()
        visible: !viewState.searching
        Item {
            width: parent.width
            height: Math.max(44, texts.implicitHeight)
            Column {
                id: texts
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                StyledText { width: parent.width; role: "reportSection"; wrapMode: Text.Wrap; text: door.title }
                StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: door.subtitle }
            }
            StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "›" }
        }
        VTapArea { anchors.fill: parent; Accessible.name: door.title; onTapped: door.opened() }
    }
}
