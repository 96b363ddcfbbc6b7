pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.Loading
import Velmora.Final.QuestionBank

// One question of the Question Bank answered the way the reply's presentation says. The state words and
// decides everything; this lays it out: the bar, the period control, and the body for the state it is in.
// The answer's rows are one list under the hero, so only the rows in sight are made.
//   questionId, title, companyGuid, companyName, fromYmd, toYmd; subject and selections (JSON text of a map);
//   api (from C++, optional).
Rectangle {
    id: screen
    objectName: "finalQuestionAnswerScreen"
    property alias screenState: viewState
    property string questionId
    property string title
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string subject
    property string selections
    property var api: undefined
    readonly property real contentWidth: Math.min(width, 760) - 32
    readonly property real contentX: Math.max(16, (width - 760) / 2 + 16)
    color: AppColors.page

    FinalQuestionAnswerScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }

    function inputs() {
        const p = { questionId: questionId, title: title, companyGuid: companyGuid, companyName: companyName,
                    fromYmd: fromYmd, toYmd: toYmd, subject: subject, selections: selections }
        if (api !== undefined) p.api = api
        return p
    }
    property bool completed: false
    onQuestionIdChanged: if (completed) viewState.open(inputs())
    onCompanyGuidChanged: if (completed) viewState.open(inputs())
    onFromYmdChanged: if (completed) viewState.open(inputs())
    onToYmdChanged: if (completed) viewState.open(inputs())
    Component.onCompleted: { completed = true; viewState.open(inputs()) }

    // The picker of a question that needs its entity first opens once the page has been drawn.
    Connections {
        target: screen.Window.window
        enabled: screen.completed && !firstFrame.done
        function onFrameSwapped() { firstFrame.done = true; viewState.firstFrameDrawn() }
    }
    QtObject { id: firstFrame; property bool done: false }

    // ---- the bar ----
    Rectangle {
        id: bar
        width: parent.width
        height: Math.max(56, titleText.implicitHeight + 20)
        color: AppColors.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            x: 8
            width: backRow.implicitWidth + 20
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            property real radius: 10
            Row {
                id: backRow
                anchors.centerIn: parent
                spacing: 4
                InfoSheetGlyph {
                    width: 16; height: 16; rotation: 180; kind: "chevronRight"; color: AppColors.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
                VText {
                    readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                    text: "Back"; font: style.font; color: style.color; anchors.verticalCenter: parent.verticalCenter
                }
            }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back() }
        }
        StyledText {
            id: titleText
            objectName: "qbAnswerTitle"
            role: "reportTitle"
            x: back.x + back.width + 8
            width: Math.max(0, actions.x - x - 8)
            anchors.verticalCenter: parent.verticalCenter
            // A long title wraps to a second line (the bar grows with it) before it elides.
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            Accessible.role: Accessible.Heading
            Accessible.name: viewState.barTitle
            text: viewState.barTitle
        }
        Row {
            id: actions
            x: bar.width - width - 8
            anchors.verticalCenter: parent.verticalCenter
            Item {
                objectName: "qbInfoAction"
                visible: viewState.showInfoAction
                width: 44; height: 44
                property real radius: 22
                VToolTip { text: "About these figures"; visible: infoHover.hovered; delay: 500 }
                HoverHandler { id: infoHover }
                Rectangle {
                    anchors.centerIn: parent
                    width: 22; height: 22; radius: 11
                    color: "transparent"
                    border.width: 2
                    border.color: AppColors.accent
                    VText { anchors.centerIn: parent; text: "i"; font.pixelSize: 13; font.bold: true; color: AppColors.accent }
                }
                VTapArea { Accessible.name: "About these figures"; onTapped: viewState.openInformation() }
            }
            Item {
                objectName: "qbExportAction"
                visible: viewState.showExportAction
                width: 44; height: 44
                opacity: viewState.exporting ? 0.45 : 1
                property real radius: 22
                VToolTip { text: "Export complete answer"; visible: exportHover.hovered; delay: 500 }
                HoverHandler { id: exportHover }
                QbGlyph { anchors.centerIn: parent; width: 20; height: 20; kind: "share"; color: AppColors.accent }
                VTapArea { Accessible.name: "Export complete answer"; onTapped: viewState.exportAnswer() }
            }
        }
    }

    // ---- the period control ----
    Item {
        id: periodArea
        y: bar.height
        x: screen.contentX
        width: screen.contentWidth
        height: (viewState.usesComparison ? comparisonControl.implicitHeight : commonControl.implicitHeight) + 24
        FinalDateControl {
            id: commonControl
            objectName: "qb-common-date-control"
            visible: !viewState.usesComparison
            y: 12
            width: parent.width
            rangeKey: "final-date-applied"
            showShortcuts: true
            selection: viewState.mainSelection
            onPeriodChosen: (period) => viewState.applyPeriodMap(period)
        }
        FinalComparisonDateControl {
            id: comparisonControl
            objectName: "qb-comparison-date-control"
            visible: viewState.usesComparison
            y: 12
            width: parent.width
            compare: true
            selection: viewState.mainSelection
            comparison: viewState.comparisonSelection
            onMainChosen: (period) => viewState.applyPeriodMap(period)
            onComparisonChosen: (period) => viewState.applyComparisonMap(period)
        }
    }

    readonly property real bodyTop: bar.height + periodArea.height
    readonly property bool listBody: viewState.body === FinalQuestionAnswerScreenState.Answer || viewState.body === FinalQuestionAnswerScreenState.ServiceTime
                                     || viewState.body === FinalQuestionAnswerScreenState.AnswerUnavailable
                                     || viewState.body === FinalQuestionAnswerScreenState.WaitingComparison
                                     || viewState.body === FinalQuestionAnswerScreenState.UnitUnavailable

    // ---- failed ----
    RetryPrompt {
        objectName: "qbFailed"
        readonly property var style: AppTypography.reportBody(AppTypography.context)
        visible: viewState.body === FinalQuestionAnswerScreenState.BodyFailed
        x: screen.contentX
        width: screen.contentWidth
        y: screen.bodyTop + Math.max(0, (screen.height - screen.bodyTop - height) / 2)
        textName: "qbFailedText"
        actionName: "qb-try-again"
        text: "This answer could not be loaded."
        textFont: style.font
        textColor: style.color
        actionFont: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
        actionColor: AppColors.accent
        onRetried: viewState.retry()
    }

    // ---- the entity first ----
    VButton {
        role: VButton.Footer
        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
        color: AppColors.accent
        objectName: "qb-choose-subject-first"
        visible: viewState.body === FinalQuestionAnswerScreenState.ChooseSubject
        x: screen.contentX
        width: screen.contentWidth
        y: screen.bodyTop + Math.max(0, (screen.height - screen.bodyTop - height) / 2)
        text: viewState.chooseSubjectLabel
        active: !(viewState.picking)
        onTapped: viewState.chooseSubject()
    }

    // ---- loading ----
    Flickable {
        id: loadingView
        visible: viewState.body === FinalQuestionAnswerScreenState.BodyLoading
        y: screen.bodyTop
        width: screen.width
        height: Math.max(0, screen.height - y)
        contentHeight: Math.max(height, loadingHolder.height)
        clip: true
        Item {
            id: loadingHolder
            width: loadingView.width
            height: Math.max(loadingView.height, (loadingLoader.item ? loadingLoader.item.implicitHeight : 0) + 32)
            // Made only while a load runs: leaving gives its message back to the deck.
            BoundLoader {
                id: loadingLoader
                active: viewState.body === FinalQuestionAnswerScreenState.BodyLoading
                width: Math.min(parent.width - 32, 560)
                anchors.centerIn: parent
                sourceComponent: LoadingMessagePanel {
                    objectName: "qbLoading"
                    width: loadingLoader.width
                    label: "Preparing your answer…"
                    topic: "sales"
                    companyGuid: viewState.companyGuid
                    fromDate: viewState.fromYmd
                    toDate: viewState.toYmd
                    prepared: null
                    compact: false
                }
            }
        }
    }

    // ---- the answer: one list, its head and tail around the rows ----
    ListView {
        id: answerList
        objectName: "qbAnswerList"
        visible: screen.listBody
        y: screen.bodyTop
        width: screen.width
        height: Math.max(0, screen.height - y)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        // No rows made past the edge: on a phone the head leaves room for two, and a keystroke that
        // changes the rows would lay out and sync five more that nobody sees. Scrolling takes rows from
        // the pool instead.
        cacheBuffer: 0
        ScrollBar.vertical: ScrollBar { onPressedChanged: if (pressed) answerList.pinTop = false }
        function toTop() { answerList.contentY = answerList.originY }
        readonly property bool serviceTime: viewState.body === FinalQuestionAnswerScreenState.ServiceTime
        readonly property bool withList: viewState.body === FinalQuestionAnswerScreenState.Answer || serviceTime
        model: withList ? viewState.rows : null
        // A new answer starts from its top, and stays there while its head grows as the reply fills it,
        // until the user scrolls.
        property bool pinTop: true
        onMovementStarted: pinTop = false
        onOriginYChanged: if (pinTop) toTop()
        Connections {
            target: viewState
            function onLoadingChanged() { if (viewState.loading) { answerList.pinTop = true; answerList.toTop() } }
        }

        ViewPart {
            id: answerListHead
            sourceComponent: Component {
                Item {
                    width: answerList.width
                    height: head.height
                    Column {
                        id: head
                        x: screen.contentX
                        width: screen.contentWidth
                        spacing: 12
                        Item { width: 1; height: 0 }

                        // The order-fulfilment head.
                        OnbLedgerName {
                            objectName: "qbServiceCompany"
                            visible: answerList.serviceTime
                            width: parent.width
                            name: viewState.companyName
                        }
                        OnbCard {
                            objectName: "qbServiceCard"
                            visible: answerList.serviceTime
                            Column {
                                width: parent.width
                                spacing: 4
                                VText {
                                    readonly property var style: AppTypography.reportKicker(AppTypography.context)
                                    width: parent.width; wrapMode: Text.Wrap
                                    text: "Average time to fulfil"; font: style.font; color: style.color
                                }
                                VText {
                                    objectName: "qbServiceAverage"
                                    readonly property var style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width))
                                    width: parent.width; wrapMode: Text.Wrap
                                    text: viewState.serviceAverage; font: style.font; color: style.color
                                }
                                VText {
                                    readonly property var style: AppTypography.reportBody(AppTypography.context)
                                    width: parent.width; wrapMode: Text.Wrap
                                    text: "Sales Order to full supply"; font: style.font; color: style.color
                                }
                                Item { width: 1; height: 8 }
                                Row {
                                    width: parent.width
                                    spacing: 16
                                    Repeater {
                                        // Two fixed figures side by side.
                                        model: [{ value: viewState.serviceOrderCount, label: "Fulfilled orders", name: "qbServiceOrders" },
                                                { value: viewState.serviceMedian, label: "Median", name: "qbServiceMedian" }]
                                        delegate: Column {
                                            id: columnDelegate
                                            required property var modelData
                                            width: (parent.width - 16) / 2
                                            VText {
                                                objectName: columnDelegate.modelData.name
                                                readonly property var style: AppTypography.reportMetric(AppTypography.context, undefined, 20)
                                                width: parent.width; wrapMode: Text.Wrap
                                                text: columnDelegate.modelData.value; font: style.font; color: style.color
                                            }
                                            VText {
                                                readonly property var style: AppTypography.reportBody(AppTypography.context)
                                                width: parent.width; wrapMode: Text.Wrap
                                                text: columnDelegate.modelData.label; font: style.font; color: style.color
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        QbDisclosure {
                            objectName: "qbServiceExcluded"
                            visible: answerList.serviceTime && viewState.serviceExcludedTitle.length > 0
                            title: viewState.serviceExcludedTitle
                            ExcludedOrdersCard { width: parent.width; framed: false; orders: viewState.excludedOrders }
                        }

                        // The selection controls.
                        Column {
                            objectName: "qbSelectionControls"
                            visible: viewState.body === FinalQuestionAnswerScreenState.Answer || viewState.body === FinalQuestionAnswerScreenState.AnswerUnavailable
                                     && (viewState.hasSubject || viewState.showAllRecordedUnits || viewState.modeChips.count > 0)
                            width: parent.width
                            spacing: 8
                            VButton {
                                role: VButton.Footer
                                font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                                color: AppColors.accent
                                objectName: "qb-subject"
                                visible: viewState.hasSubject
                                width: Math.min(parent.width, implicitWidth)
                                text: viewState.subjectButtonText
                                active: !(viewState.picking)
                                onTapped: viewState.chooseSubject()
                            }
                            Flow {
                                width: parent.width
                                spacing: 12
                                VButton {
                                    role: VButton.Footer
                                    font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                                    color: AppColors.accent
                                    objectName: "qb-all-units"
                                    visible: viewState.showAllRecordedUnits
                                    width: Math.min(parent.width, implicitWidth)
                                    text: "All recorded units"
                                    onTapped: viewState.allRecordedUnits()
                                }
                                Repeater {
                                    // A few measures at most.
                                    model: viewState.modeChips
                                    delegate: QbChip {
                                        id: modeChip
                                        required property string key
                                        required label
                                        required selected
                                        objectName: "qb-mode-" + key
                                        tappable: true
                                        onTapped: viewState.tapMode(modeChip.key)
                                    }
                                }
                            }
                        }

                        // The hero.
                        QbHero {
                            visible: !answerList.serviceTime
                            family: viewState.hero.family || ""
                            wording: viewState.hero.wording || ""
                            figure: viewState.hero.figure || ""
                            exact: viewState.hero.hasExact ? viewState.hero.exact : null
                            basisLine: viewState.hero.basisLine || ""
                            period: viewState.hero.period || ""
                            lines: viewState.hero.lines || []
                            note: viewState.hero.hasNote ? viewState.hero.note : null
                        }
                        VButton {
                            role: VButton.Footer
                            width: parent ? parent.width : implicitWidth
                            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                            color: AppColors.accent
                            objectName: "qbHeroDrill"
                            visible: viewState.body === FinalQuestionAnswerScreenState.Answer && viewState.showHeroDrill
                            text: "See the entries behind this answer"
                            onTapped: viewState.openHeroDrill()
                        }

                        // The unit picker.
                        Column {
                            objectName: "qbUnitPicker"
                            visible: viewState.showUnitPicker
                            width: parent.width
                            spacing: 8
                            OnbKicker { label: "Measured in" }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    // One chip per unit of measure of the answer.
                                    model: viewState.unitChips
                                    delegate: QbChip {
                                        required property string key
                                        required property string unit
                                        required property bool highlighted
                                        required property int index
                                        objectName: key
                                        look: "card"
                                        label: unit
                                        selected: highlighted
                                        tappable: true
                                        onTapped: viewState.tapUnit(index)
                                    }
                                }
                            }
                        }

                        // The state card.
                        OnbCard {
                            objectName: "qbStateCard"
                            visible: viewState.body === FinalQuestionAnswerScreenState.Answer && viewState.showStateCard
                            Column {
                                width: parent.width
                                spacing: 6
                                VText {
                                    objectName: "qbStateWords"
                                    readonly property var style: AppTypography.reportName(AppTypography.context)
                                    width: parent.width; wrapMode: Text.Wrap
                                    text: viewState.stateWords; font: style.font; color: style.color
                                }
                                Repeater {
                                    // At most two lines.
                                    model: viewState.stateLines
                                    delegate: VText {
                                        required property var modelData
                                        objectName: "qbStateLine"
                                        readonly property var style: AppTypography.reportBody(AppTypography.context)
                                        width: parent.width; wrapMode: Text.Wrap
                                        text: modelData; font: style.font; color: style.color
                                    }
                                }
                            }
                        }

                        // The list card's head: title, row-count chips, search.
                        Rectangle {
                            id: listHead
                            objectName: "qbListHead"
                            visible: answerList.withList
                            width: parent.width
                            height: headColumn.implicitHeight + 16
                            color: AppColors.card
                            radius: 16
                            border.width: 1
                            border.color: AppColors.border
                            // Square bottom corners: the rows continue the card.
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 16
                                color: AppColors.card
                                Rectangle { width: 1; height: parent.height; color: AppColors.border }
                                Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
                            }
                            Column {
                                id: headColumn
                                x: 16
                                y: 16
                                width: parent.width - 32
                                spacing: 10
                                Flow {
                                    width: parent.width
                                    spacing: 10
                                    VText {
                                        objectName: "qbListTitle"
                                        readonly property var style: AppTypography.reportSection(AppTypography.context)
                                        width: Math.min(implicitWidth, parent.width)
                                        wrapMode: Text.Wrap
                                        text: viewState.listTitle; font: style.font; color: style.color
                                    }
                                    VText {
                                        visible: answerList.serviceTime
                                        readonly property var style: AppTypography.reportBody(AppTypography.context)
                                        text: "Slowest first"; font: style.font; color: style.color
                                    }
                                }
                                Flow {
                                    objectName: "qbRowChips"
                                    visible: viewState.rowChips.count > 0
                                    width: parent.width
                                    spacing: 8
                                    Repeater {
                                        // A few row counts and "All".
                                        model: viewState.rowChips
                                        delegate: QbChip {
                                            id: rowChip
                                            required property string key
                                            required property real count
                                            required label
                                            required selected
                                            objectName: key
                                            tappable: true
                                            onTapped: viewState.tapRowChoice(rowChip.count)
                                        }
                                    }
                                }
                                TextField {
                                    id: search
                                    objectName: "qb-search"
                                    readonly property var style: AppTypography.reportBody(AppTypography.context)
                                    visible: viewState.showSearch
                                    width: parent.width
                                    height: visible ? Math.max(44, contentHeight + 18) : 0
                                    leftPadding: 34
                                    placeholderText: viewState.searchHint
                                    placeholderTextColor: AppColors.muted
                                    color: AppColors.ink
                                    font: style.font
                                    selectByMouse: true
                                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                    Accessible.name: viewState.searchHint
                                    text: viewState.query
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
                                    onTextEdited: viewState.setSearch(text)
                                }
                            }
                        }
                    }
                }
            }
        }
        header: answerListHead.component

        delegate: Rectangle {
            id: slot
            required property int index
            required property var rank
            required property string name
            required property string valueText
            required property real fraction
            required property bool negative
            required property var detail
            required property var note
            required property bool drillable
            x: screen.contentX
            width: screen.contentWidth
            height: answerList.serviceTime ? orderRow.height : rankedRow.implicitHeight
            color: AppColors.card
            ListView.onPooled: visible = false
            ListView.onReused: visible = true
            Rectangle { width: 1; height: parent.height; color: AppColors.border }
            Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
            Rectangle {
                visible: slot.index > 0
                x: answerList.serviceTime ? 16 : 38
                width: parent.width - x - 16
                height: 1
                color: AppColors.border
            }
            QbRankedRow {
                id: rankedRow
                visible: !answerList.serviceTime
                width: parent.width
                rank: slot.rank === undefined ? null : slot.rank
                name: slot.name
                valueText: slot.valueText
                fraction: slot.fraction
                expense: slot.negative
                detail: slot.detail === undefined ? null : slot.detail
                group: slot.note === undefined ? null : slot.note
                tappable: slot.drillable
                onTapped: viewState.openRow(slot.index)
            }
            Item {
                id: orderRow
                objectName: "qbOrderRow"
                visible: answerList.serviceTime
                width: parent.width
                height: visible ? Math.max(56, orderTexts.implicitHeight + 24) : 0
                Column {
                    id: orderTexts
                    x: 16
                    y: 12
                    width: parent.width - 32 - orderValue.width - 12
                    spacing: 2
                    VText {
                        objectName: "qbOrderCustomer"
                        readonly property var style: AppTypography.reportName(AppTypography.context)
                        width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                        text: QbKit.displayCase(slot.name); font: style.font; color: style.color
                    }
                    VText {
                        objectName: "qbOrderDetail"
                        readonly property var style: AppTypography.reportBody(AppTypography.context)
                        width: parent.width; wrapMode: Text.Wrap
                        text: slot.detail === undefined ? "" : slot.detail; font: style.font; color: style.color
                    }
                }
                VText {
                    id: orderValue
                    objectName: "qbOrderValue"
                    readonly property var style: AppTypography.weighted(AppTypography.reportMetric(AppTypography.context), 700)
                    x: parent.width - width - 16
                    y: 12
                    text: slot.valueText; font: style.font; color: style.color
                }
                VTapArea {
                    enabled: answerList.serviceTime
                    Accessible.name: slot.name
                    onTapped: viewState.openRow(slot.index)
                }
            }
        }

        ViewPart {
            id: answerListFoot
            sourceComponent: Component {
                Item {
                    width: answerList.width
                    height: answerListFootRoot.height
                    Column {
                        id: answerListFootRoot
                        x: screen.contentX
                        width: screen.contentWidth
                        spacing: 12
                        // The list card's tail: the empty note or the footer, and the rounded bottom.
                        Rectangle {
                            objectName: "qbListTail"
                            visible: answerList.withList
                            width: parent.width
                            height: tailColumn.implicitHeight + 8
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
                            Column {
                                id: tailColumn
                                width: parent.width
                                QbNote {
                                    objectName: "qbEmptyNote"
                                    visible: viewState.emptyText.length > 0
                                    text: viewState.emptyText
                                }
                                Rectangle {
                                    visible: viewState.footerLabel.length > 0
                                    width: parent.width; height: 1; color: AppColors.border
                                }
                                VButton {
                                    role: VButton.Footer
                                    width: parent ? parent.width : implicitWidth
                                    font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                                    color: AppColors.accent
                                    objectName: "qbLoadMore"
                                    visible: viewState.footerLabel.length > 0
                                    text: viewState.footerLabel
                                    onTapped: viewState.loadMore()
                                }
                            }
                        }
                        // Own branches, listed apart.
                        QbListCard {
                            objectName: "qbOwnBranches"
                            visible: viewState.body === FinalQuestionAnswerScreenState.Answer && viewState.ownBranchRows.count > 0
                            title: "Own branches"
                            Repeater {
                                // The firm's own branches: a handful at most.
                                model: viewState.ownBranchRows
                                delegate: Item {
                                    id: own
                                    required property int index
                                    required property string name
                                    required property string valueText
                                    required property real fraction
                                    required property bool negative
                                    required property var detail
                                    required property var note
                                    required property bool drillable
                                    width: parent ? parent.width : 0
                                    height: ownRow.implicitHeight
                                    QbRankedRow {
                                        id: ownRow
                                        width: parent.width
                                        name: own.name
                                        valueText: own.valueText
                                        fraction: own.fraction
                                        expense: own.negative
                                        detail: own.detail === undefined ? null : own.detail
                                        group: own.note === undefined ? null : own.note
                                        tappable: own.drillable
                                        onTapped: viewState.openOwnBranchRow(own.index)
                                    }
                                }
                            }
                        }
                        ExcludedOrdersCard {
                            orders: viewState.excludedOrders
                            visible: viewState.body === FinalQuestionAnswerScreenState.Answer && viewState.excludedOrders.count > 0
                            width: parent.width
                        }
                        OnbCard {
                            objectName: "qbCaveats"
                            visible: viewState.body === FinalQuestionAnswerScreenState.Answer && viewState.caveats.length > 0
                            Column {
                                width: parent.width
                                spacing: 6
                                OnbKicker { label: "Worth knowing" }
                                Repeater {
                                    // The question's few caveats.
                                    model: viewState.caveats
                                    delegate: VText {
                                        required property var modelData
                                        readonly property var style: AppTypography.caption(AppTypography.context)
                                        width: parent.width; wrapMode: Text.Wrap
                                        text: modelData; font: style.font; color: style.color
                                    }
                                }
                            }
                        }
                        QbDisclosure {
                            objectName: "qbHowCalculated"
                            visible: answerList.serviceTime
                            title: "How is this calculated?"
                            QbNote { text: viewState.basisLine }
                            Repeater {
                                model: answerList.serviceTime ? viewState.caveats : []
                                delegate: QbNote { required property var modelData; text: modelData }
                            }
                        }
                        Item { width: 1; height: 16 }
                    }
                }
            }
        }
        footer: answerListFoot.component
    }
}
