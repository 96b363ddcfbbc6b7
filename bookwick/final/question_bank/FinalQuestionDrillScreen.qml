pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Loading
import Velmora.Final.QuestionBank

// What made up one figure of a generic answer: the hero, how the rows add up, then the vouchers, bills or
// recorded item lines (only the rows in sight are made); for the order question the order's detail. The
// state words and decides everything; this places it.
//   rowNoun, questionId, companyGuid, companyName, fromYmd, toYmd, identity, selections, drillKind, parentRow,
//   basisLine, quantity, mode, api: what the drill is for (maps as JSON texts or maps; api from C++).
Rectangle {
    id: screen
    objectName: "finalQuestionDrillScreen"
    property alias screenState: viewState
    property string rowNoun: "bill"
    property string questionId
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string identity
    property var selections: ({})
    property string drillKind: "row"
    property var parentRow: ({})
    property string basisLine
    property var quantity: null
    property var mode: null
    property var api: null
    color: AppColors.page

    FinalQuestionDrillScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({
        rowNoun: rowNoun, questionId: questionId, companyGuid: companyGuid, companyName: companyName,
        fromYmd: fromYmd, toYmd: toYmd, identity: identity, selections: selections, drillKind: drillKind,
        parentRow: parentRow, basisLine: basisLine, quantity: quantity, mode: mode, api: api
    })

    readonly property real bodyWidth: Math.min(width, 760) - 32
    readonly property real bodyX: Math.max(16, (width - 760) / 2 + 16)

    // The reply is in: the list, or the order's detail.
    readonly property bool settled: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty
    readonly property bool waiting: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    readonly property bool listShown: settled && !viewState.showsOrder

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "qbDrillTitle"
            actions: viewState.actions
            onTriggered: (name) => viewState.action(name)
        }
        reportState: viewState
        defaultFailed: false
        // The list shows while the reply is read: its head holds the loading panel.
        loadingShown: false
        emptyShown: false
        loadedShown: screen.waiting || screen.settled
        failedContent: RetryPrompt {
            readonly property var style: AppTypography.rowName(AppTypography.context)
            width: Math.min(parent.width - 32, 480)
            anchors.centerIn: parent
            textName: "qbDrillFailed"
            actionName: "qbDrillRetry"
            text: "These entries could not be loaded."
            textFont: style.font
            textColor: style.color
            actionFont: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            actionColor: AppColors.accent
            onRetried: viewState.retry()
        }

        // The hero, the rule, the loading panel or the note, then the rows in one card.
        ListView {
            id: list
            objectName: "qbDrillList"
            visible: screen.waiting || screen.listShown
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            readonly property bool showsRows: screen.listShown && viewState.unavailable === ""
            model: showsRows ? viewState.rows : null
            ScrollBar.vertical: ScrollBar {}
            // The header changes height as the reply lands (the loading panel gives way to the rule and the
            // rows): until the reader scrolls, the page stays at its top.
            property bool scrolled: false
            function toTop() { if (!scrolled) contentY = originY }
            onMovementStarted: scrolled = true
            onOriginYChanged: Later.call(toTop)
            readonly property int shownStatus: viewState.status
            onShownStatusChanged: { scrolled = false; Later.call(toTop) }

            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            x: screen.bodyX
                            width: screen.bodyWidth
                            topPadding: 16
                            spacing: 12
                            QbHero {
                                objectName: "qbDrillHero"
                                family: "What made this up"
                                wording: viewState.hero.title || ""
                                figure: viewState.hero.headline || ""
                                exact: viewState.hero.hasExact ? viewState.hero.exact : null
                                basisLine: viewState.hero.basisLine || ""
                                period: viewState.hero.period || ""
                                lines: viewState.hero.facts || []
                            }
                            QbFoldOut {
                                visible: viewState.rule !== ""
                                name: "qbDrillRule"
                                title: "How this adds up"
                                QbNote { objectName: "qbDrillRuleText"; text: viewState.rule }
                            }
                            BoundLoader {
                                // Made only while the reply is on its way: leaving gives its message back to the deck.
                                active: screen.waiting
                                visible: active
                                width: parent.width
                                sourceComponent: LoadingMessagePanel {
                                    objectName: "qbDrillLoading"
                                    width: parent ? parent.width : 0
                                    label: viewState.loadingLabel
                                    topic: "vouchers"
                                    companyGuid: viewState.companyGuid
                                    fromDate: viewState.fromYmd
                                    toDate: viewState.toYmd
                                    prepared: null
                                    compact: false
                                }
                            }
                            OnbCard {
                                visible: screen.listShown && viewState.unavailable !== ""
                                padding: 0
                                QbNote { objectName: "qbDrillUnavailable"; text: viewState.unavailable }
                            }
                            // The card's top: its title over a divider.
                            Item {
                                visible: list.showsRows
                                width: parent.width
                                height: visible ? listTitle.implicitHeight + 28 : 0
                                clip: true
                                Rectangle {
                                    width: parent.width
                                    height: parent.height + 32
                                    radius: 16
                                    color: AppColors.card
                                    border.width: 1
                                    border.color: AppColors.border
                                }
                                StyledText {
                                    id: listTitle
                                    objectName: "qbDrillListTitle"
                                    role: "reportSection"
                                    x: 16
                                    y: 14
                                    width: parent.width - 32
                                    wrapMode: Text.Wrap
                                    text: viewState.listTitle
                                }
                                Rectangle { anchors.bottom: parent.bottom; x: 1; width: parent.width - 2; height: 1; color: AppColors.border }
                            }
                        }
                    }
                }
            }
            header: listHead.component

            delegate: Rectangle {
                id: entry
                required property int index
                required property string number
                required property string itemName
                required property string party
                required property string date
                required property string value
                required property string meta
                required property bool opensVoucher
                required property bool itemLines
                required property bool journey
                objectName: "qbDrillRow-" + index
                x: screen.bodyX
                width: screen.bodyWidth
                height: content.implicitHeight + 24
                color: AppColors.card
                ListView.onPooled: entry.visible = false
                ListView.onReused: entry.visible = true
                Rectangle { width: 1; height: parent.height; color: AppColors.border }
                Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
                Rectangle { visible: entry.index > 0; x: 16; width: parent.width - 32; height: 1; color: AppColors.border }
                VTapArea {
                    objectName: "qbDrillRowTap-" + entry.index
                    enabled: entry.opensVoucher
                    Accessible.name: entry.number
                    onTapped: viewState.tapRow(entry.index)
                }
                Column {
                    id: content
                    x: 16
                    y: 12
                    width: parent.width - 32
                    spacing: 4
                    Item {
                        width: parent.width
                        height: numberText.implicitHeight
                        StyledText {
                            id: numberText
                            objectName: "qbDrillRowNumber-" + entry.index
                            role: "reportName"
                            width: parent.width - (chevron.visible ? chevron.width + 8 : 0)
                            wrapMode: Text.Wrap
                            text: entry.number
                        }
                        VText {
                            id: chevron
                            objectName: "qbDrillRowChevron-" + entry.index
                            visible: entry.opensVoucher
                            anchors.right: parent.right
                            text: "›"
                            font.family: "DejaVu Sans"
                            font.pixelSize: 20 * AppTypography.scale
                            color: AppColors.accent
                        }
                    }
                    OnbLedgerName {
                        objectName: "qbDrillRowItem-" + entry.index
                        visible: entry.itemName !== ""
                        width: parent.width
                        name: entry.itemName
                    }
                    OnbLedgerName {
                        objectName: "qbDrillRowParty-" + entry.index
                        visible: entry.party !== ""
                        width: parent.width
                        name: entry.party
                        style: AppTypography.caption(AppTypography.context)
                    }
                    Item {
                        width: parent.width
                        height: Math.max(dateText.implicitHeight, valueText.implicitHeight)
                        StyledText {
                            id: dateText
                            role: "caption"
                            width: Math.max(0, parent.width - valueText.width - 12)
                            wrapMode: Text.Wrap
                            text: entry.date
                        }
                        StyledText {
                            id: valueText
                            objectName: "qbDrillRowValue-" + entry.index
                            role: "reportMetric"
                            x: parent.width - width
                            width: Math.min(implicitWidth, parent.width * 0.62)
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.Wrap
                            text: entry.value
                        }
                    }
                    StyledText {
                        objectName: "qbDrillRowMeta-" + entry.index
                        visible: entry.meta !== ""
                        role: "caption"
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        text: entry.meta
                    }
                    Item {
                        visible: entry.journey
                        width: parent.width
                        height: visible ? Math.max(36, journeyText.implicitHeight + 12) : 0
                        VText {
                            id: journeyText
                            objectName: "qbDrillRowJourney-" + entry.index
                            readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                            anchors.verticalCenter: parent.verticalCenter
                            text: "See due-date journey"
                            font: style.font
                            color: style.color
                            property real radius: 6
                            VTapArea { Accessible.name: journeyText.text; onTapped: viewState.openJourney(entry.index) }
                        }
                    }
                    Item {
                        visible: entry.itemLines
                        width: parent.width
                        height: visible ? Math.max(40, linesRow.implicitHeight + 12) : 0
                        Item {
                            id: linesButton
                            objectName: "qbDrillRowItemLines-" + entry.index
                            anchors.right: parent.right
                            width: linesRow.implicitWidth + 16
                            height: parent.height
                            property real radius: 8
                            VToolTip { text: "Recorded item lines"; visible: linesHover.hovered; delay: 500 }
                            HoverHandler { id: linesHover }
                            Row {
                                id: linesRow
                                anchors.centerIn: parent
                                spacing: 6
                                QbGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 16 * AppTypography.scale
                                    height: 16 * AppTypography.scale
                                    kind: "receipt"
                                    color: AppColors.accent
                                }
                                VText {
                                    readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "Item lines"
                                    font: style.font
                                    color: style.color
                                }
                            }
                            VTapArea { Accessible.name: "Item lines"; onTapped: viewState.openItemLines(entry.index) }
                        }
                    }
                }
            }

            // The card's foot: the empty note when there are no rows, and the rounded bottom.
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listFootRoot.height
                        Item {
                            id: listFootRoot
                            x: screen.bodyX
                            width: screen.bodyWidth
                            height: list.showsRows ? foot.height + 16 : 16
                            Item {
                                id: foot
                                visible: list.showsRows
                                width: parent.width
                                height: visible ? (list.count === 0 ? emptyNote.implicitHeight : 0) + 16 : 0
                                clip: true
                                Rectangle {
                                    y: -32
                                    width: parent.width
                                    height: parent.height + 32
                                    radius: 16
                                    color: AppColors.card
                                    border.width: 1
                                    border.color: AppColors.border
                                }
                                QbNote {
                                    id: emptyNote
                                    objectName: "qbDrillEmpty"
                                    visible: list.count === 0
                                    width: parent.width
                                    text: viewState.emptyNote
                                }
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
        }

        // The order question: the order's party, its lines, the time to full supply and its documents.
        Flickable {
            id: orderView
            objectName: "qbDrillOrder"
            visible: screen.settled && viewState.showsOrder
            anchors.fill: parent
            contentHeight: orderBody.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            readonly property var order: viewState.order

            Column {
                id: orderBody
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 12
                OnbLedgerName {
                    objectName: "qbDrillOrderCustomer"
                    width: parent.width
                    name: orderView.order.customer || ""
                    style: AppTypography.reportTitle(AppTypography.context)
                }
                Repeater {
                    // An order's few lines, all in sight on a page that scrolls as a whole.
                    model: viewState.orderLines
                    OnbCard {
                        id: lineCard
                        required property string lineName
                        required property var lineFields
                        required property int index
                        objectName: "qbDrillOrderLine-" + index
                        Column {
                            width: parent.width
                            spacing: 6
                            OnbLedgerName { width: parent.width; name: lineCard.lineName }
                            Repeater {
                                model: lineCard.lineFields
                                Item {
                                    id: field
                                    required property var modelData
                                    required property int index
                                    objectName: "qbDrillOrderField-" + lineCard.index + "-" + index
                                    width: parent.width
                                    height: Math.max(fieldLabel.implicitHeight, fieldValue.implicitHeight)
                                    StyledText {
                                        id: fieldLabel
                                        role: "reportBody"
                                        width: Math.max(0, parent.width - fieldValue.width - 12)
                                        wrapMode: Text.Wrap
                                        text: field.modelData.label
                                    }
                                    StyledText {
                                        id: fieldValue
                                        objectName: "qbDrillOrderFieldValue-" + lineCard.index + "-" + field.index
                                        role: "reportMetric"
                                        x: parent.width - width
                                        width: Math.min(implicitWidth, parent.width * 0.5)
                                        horizontalAlignment: Text.AlignRight
                                        wrapMode: Text.Wrap
                                        text: field.modelData.value
                                    }
                                }
                            }
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: Math.max(serviceLabel.implicitHeight, serviceValue.implicitHeight)
                    StyledText {
                        id: serviceLabel
                        role: "reportBody"
                        width: Math.max(0, parent.width - serviceValue.width - 12)
                        wrapMode: Text.Wrap
                        text: "Time to full supply"
                    }
                    StyledText {
                        id: serviceValue
                        objectName: "qbDrillServiceTime"
                        role: "reportMetric"
                        x: parent.width - width
                        width: Math.min(implicitWidth, parent.width * 0.5)
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        text: orderView.order.serviceTime || ""
                    }
                }
                QbListCard {
                    id: docsCard
                    objectName: "qbDrillDocuments"
                    title: "Linked documents"
                    QbNote {
                        objectName: "qbDrillNoDocuments"
                        visible: viewState.orderDocuments.count === 0
                        text: "Document links are unavailable."
                    }
                    Repeater {
                        model: viewState.orderDocuments
                        Item {
                            id: doc
                            required property string number
                            required property string kindLine
                            required property int index
                            objectName: "qbDrillDocument-" + index
                            width: docsCard.width
                            height: docColumn.implicitHeight + 24
                            property real radius: 8
                            Rectangle { visible: doc.index > 0; x: 16; width: parent.width - 32; height: 1; color: AppColors.border }
                            VTapArea { Accessible.name: doc.number; onTapped: viewState.tapDocument(doc.index) }
                            Column {
                                id: docColumn
                                x: 16
                                y: 12
                                width: parent.width - 32 - 24
                                spacing: 2
                                StyledText {
                                    role: "reportName"
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: doc.number
                                }
                                StyledText {
                                    objectName: "qbDrillDocumentKind-" + doc.index
                                    role: "caption"
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: doc.kindLine
                                }
                            }
                            VText {
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: "›"
                                font.family: "DejaVu Sans"
                                font.pixelSize: 20 * AppTypography.scale
                                color: AppColors.accent
                            }
                        }
                    }
                }
            }
        }
    }
}
