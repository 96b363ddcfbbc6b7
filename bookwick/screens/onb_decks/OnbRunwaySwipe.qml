pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// The Outflow deck: the total card with what it leaves out and the date rules, the split card whose
// classes open into their lines, the week card whose columns open into the week's payments by class, and
// the biggest dated payments. Every text comes from its state.
Rectangle {
    id: root
    objectName: "onb-runway-swipe"
    property string companyGuid
    property QtObject repository: null
    property string side
    property string title: "Outflow"
    readonly property alias deckState: st
    readonly property var ctx: AppTypography.context
    readonly property bool pushed: root.StackView.view !== null
    // Large text: the category and biggest-payment rows stack their figures.
    readonly property bool big: AppTypography.scale >= 1.3
    readonly property real badgeWidth: Math.min(57.2, 44 * AppTypography.scale)
    color: AppColors.page

    OnbRunwaySwipeState {
        id: st
        companyGuid: root.companyGuid
    }
    PageDialogHost { page: root; screenState: st }
    Component.onCompleted: { st.setShown(true); st.start() }
    Component.onDestruction: st.setShown(false)
    Keys.onEscapePressed: if (root.pushed) Navigator.back()

    Item {
        id: bar
        visible: root.pushed
        width: parent.width
        height: visible ? 48 : 0
        Item {
            objectName: "onb-deck-back"
            width: 48
            height: 48
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            activeFocusOnTab: true
            Keys.onReturnPressed: Navigator.back()
            OnbGlyph { anchors.centerIn: parent; kind: "back"; width: 20; height: 20; color: AppColors.ink }
            MouseArea { anchors.fill: parent; onClicked: Navigator.back() }
        }
    }

    component Line: StyledText {
        property color ink: AppColors.muted
        property int w: 400
        property real size: 12
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.deck(root.ctx, size, w, ink).font
        color: ink
    }
    component Card: Rectangle {
        default property alias content: cardColumn.data
        width: list.width
        height: cardColumn.height + 32
        radius: 16
        color: AppColors.card
        border.color: AppColors.border
        Column { id: cardColumn; x: 16; y: 16; width: parent.width - 32; spacing: 6 }
    }

    BusyIndicator {
        visible: st.body === OnbRunwaySwipeState.Loading
        running: visible
        anchors.centerIn: parent
    }
    Column {
        objectName: "onb-runway-failed"
        visible: st.body === OnbRunwaySwipeState.Failed
        anchors.centerIn: parent
        width: parent.width - 56
        spacing: 8
        Line { horizontalAlignment: Text.AlignHCenter; ink: AppColors.ink; w: 600; size: 14; text: "Your outflow could not be read" }
        Line { horizontalAlignment: Text.AlignHCenter; text: "The books are there, but this reading failed. Nothing on this screen is a partial figure." }
        RetryAction {
            objectName: "onb-runway-try-again"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property var linkStyle: AppTypography.style("labelStrong", AppTypography.context)
            font: linkStyle.font
            color: linkStyle.color
            padding: 0
            minHeight: 0
            onRetried: st.retry()
            Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
        }
    }

    Flickable {
        id: scroll
        objectName: "onb-runway-list"
        visible: st.body !== OnbRunwaySwipeState.Loading && st.body !== OnbRunwaySwipeState.Failed
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: list.height + 8 + 28
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: list
            x: 10
            y: 8
            width: scroll.width - 20
            spacing: 12

            Card {
                objectName: "onb-runway-no-answer"
                visible: st.body === OnbRunwaySwipeState.NoAnswer
                OnbKicker { label: "What leaves next" }
                Line { text: "This answer is not switched on in your app yet. It is left blank rather than filled with a guess." }
            }
            Card {
                objectName: "onb-runway-empty"
                visible: st.body === OnbRunwaySwipeState.Empty
                OnbKicker { label: "What leaves next" }
                Line { ink: AppColors.ink; w: 600; size: 14; text: "Your Estimated Cash outflow in next 4 weeks" }
                Line { text: st.emptyText }
            }

            // The total card.
            Card {
                objectName: "onb-runway-total"
                visible: st.body === OnbRunwaySwipeState.Loaded
                OnbKicker { label: "What leaves next" }
                Line { ink: AppColors.ink; w: 600; size: 14; text: "Your Estimated Cash outflow in next 4 weeks" }
                StyledText {
                    objectName: "onb-runway-total-figure"
                    width: parent.width
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 12
                    text: st.totalText
                    font: AppTypography.deck(root.ctx, 32, 700, AppColors.ink).font
                    color: AppColors.ink
                }
                Line { objectName: "onb-runway-total-line"; text: st.totalLine }
                Line { visible: text !== ""; text: st.booksEndLine }
                Repeater {
                    model: st.body === OnbRunwaySwipeState.Loaded ? st.notIncluded : []
                    Rectangle {
                        id: rectangleDelegate
                        required property var model
                        objectName: model.key
                        width: parent.width
                        // With large text the link sits under the text, at the right.
                        height: strip.height + 16 + (root.big ? addFigure.height + 4 : 0)
                        radius: 10
                        color: AppColors.warnTint
                        Line { id: strip; x: 10; y: 8; width: parent.width - 20 - (root.big ? 0 : addFigure.width + 8); size: 11; ink: AppColors.warnInk; text: rectangleDelegate.model.text }
                        StyledText {
                            id: addFigure
                            objectName: "onb-runway-add-figure"
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            y: root.big ? strip.y + strip.height + 4 : 8
                            text: "Add figure"
                            font: AppTypography.deck(root.ctx, 11, 700, AppColors.accent).font
                            color: AppColors.accent
                            Accessible.role: Accessible.Button
                            Accessible.name: rectangleDelegate.model.spoken
                            MouseArea { anchors.fill: parent; anchors.margins: -12; onClicked: st.askAmount(rectangleDelegate.model.lineKey) }
                        }
                    }
                }
                Rectangle {
                    objectName: "onb-runway-books-incomplete"
                    visible: st.incompleteText !== ""
                    width: parent.width
                    height: visible ? incomplete.height + 16 : 0
                    radius: 10
                    color: AppColors.warnTint
                    Line { id: incomplete; x: 10; y: 8; width: parent.width - 20; size: 11; ink: AppColors.warnInk; text: "\u26A0 " + st.incompleteText }
                }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Item {
                    objectName: "onb-runway-date-rules"
                    width: parent.width
                    height: 36
                    Accessible.role: Accessible.Button
                    Accessible.name: "What determines each date"
                    Accessible.description: st.dateRulesOpen ? "Collapse date rules" : "Expand date rules"
                    activeFocusOnTab: true
                    Keys.onReturnPressed: st.toggleDateRules()
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u24D8  What determines each date"
                        font: AppTypography.deck(root.ctx, 12, 600, AppColors.accent).font
                        color: AppColors.accent
                    }
                    OnbGlyph {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        kind: "chevronDown"
                        rotation: st.dateRulesOpen ? 180 : 0
                        Behavior on rotation { NumberAnimation { duration: OnbMotion.durationFor(160) } }
                        width: 14
                        height: 14
                        color: AppColors.accent
                    }
                    MouseArea { anchors.fill: parent; onClicked: st.toggleDateRules() }
                }
                Column {
                    objectName: "onb-runway-date-rules-panel"
                    visible: st.dateRulesOpen
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: ["Booked bills keep their booked date.", "Instalments and statutory dues follow the books or legal calendar.",
                                "Supplier lines use that party\u2019s settled payment habit.", "Estimated dates use your payment pattern, not a booked due date."]
                        Line { required property var modelData; ink: AppColors.body; text: "\u2022  " + modelData }
                    }
                }
            }

            // The split card: the three classes in a bar and one row each, opening into their lines.
            Card {
                objectName: "onb-runway-split"
                visible: st.body === OnbRunwaySwipeState.Loaded
                OnbKicker { label: "Expected payments by category" }
                Row {
                    id: splitBar
                    objectName: "onb-runway-category-bar"
                    width: parent.width
                    height: 12
                    spacing: 2
                    Accessible.ignored: true
                    readonly property int parts: { let n = 0; for (let i = 0; i < st.categories.count; ++i) if (st.categories.get(i).weight > 0) ++n; return n }
                    readonly property real weights: { let w = 0; for (let i = 0; i < st.categories.count; ++i) w += st.categories.get(i).weight; return w }
                    Repeater {
                        model: st.body === OnbRunwaySwipeState.Loaded ? st.categories : []
                        Rectangle {
                            required property var model
                            visible: model.weight > 0
                            height: 12
                            radius: 3
                            width: splitBar.weights > 0 ? (splitBar.width - 2 * Math.max(0, splitBar.parts - 1)) * model.weight / splitBar.weights : 0
                            color: model.colour
                        }
                    }
                }
                Repeater {
                    model: st.body === OnbRunwaySwipeState.Loaded ? st.categories : []
                    Column {
                        id: category
                        required property var model
                        required property int index
                        width: parent.width
                        spacing: 4
                        Rectangle { visible: category.index > 0; width: parent.width; height: 1; color: AppColors.border }
                        Item {
                            objectName: "onb-runway-category-" + category.model.key
                            width: parent.width
                            height: Math.max(44, categoryTop.height + (root.big ? categoryFigures.height + 4 : 0) + 12)
                            Accessible.role: Accessible.Button
                            Accessible.name: category.model.spoken
                            Accessible.description: category.model.open ? "Collapse category details" : "Expand category details"
                            activeFocusOnTab: true
                            Keys.onReturnPressed: st.toggleClass(category.model.cls)
                            Item {
                                id: categoryTop
                                y: 6
                                width: parent.width
                                height: Math.max(categoryLabel.height, root.big ? 0 : categoryFigures.height)
                                Rectangle { id: categorySwatch; width: 9; height: 9; radius: 2; y: 4; color: category.model.colour }
                                Column {
                                    id: categoryLabel
                                    anchors.left: categorySwatch.right
                                    anchors.leftMargin: 8
                                    anchors.right: root.big ? categoryChevron.left : categoryFiguresSlot.left
                                    anchors.rightMargin: 8
                                    Line { ink: AppColors.ink; w: 600; size: 13; text: category.model.label }
                                    Line { size: 11; text: category.model.sub }
                                }
                                Item { id: categoryFiguresSlot; anchors.right: categoryChevron.left; anchors.rightMargin: 6; width: root.big ? 0 : categoryFigures.width; height: 1 }
                                OnbGlyph {
                                    id: categoryChevron
                                    anchors.right: parent.right
                                    y: 2
                                    kind: "chevronDown"
                                    width: 14
                                    height: 14
                                    color: AppColors.muted
                                    rotation: category.model.open ? 180 : 0
                                    Behavior on rotation { NumberAnimation { duration: OnbMotion.durationFor(160) } }
                                }
                            }
                            Column {
                                id: categoryFigures
                                // Under the label with large text, else before the chevron.
                                x: parent.width - width - (root.big ? 0 : 20)
                                y: root.big ? categoryTop.y + categoryTop.height + 4 : 6
                                width: Math.min(categoryAmount.implicitWidth, root.big ? parent.width : parent.width * 0.4)
                                StyledText {
                                    id: categoryAmount
                                    objectName: "onb-runway-category-amount-" + category.model.key
                                    width: parent.width
                                    horizontalAlignment: Text.AlignRight
                                    maximumLineCount: 1
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 9
                                    text: category.model.amount
                                    font: AppTypography.deck(root.ctx, 13, 700, AppColors.ink).font
                                    color: AppColors.ink
                                }
                                Line { horizontalAlignment: Text.AlignRight; size: 11; text: category.model.share }
                            }
                            MouseArea { anchors.fill: parent; onClicked: st.toggleClass(category.model.cls) }
                        }
                        Item {
                            objectName: category.model.open ? "onb-runway-category-detail-" + category.model.key : ""
                            visible: category.model.open && st.classDetail.cls === category.model.key
                            width: parent.width
                            height: visible ? classColumn.height + 8 : 0
                            Rectangle { width: 2; height: parent.height; color: category.model.colour }
                            Column {
                                id: classColumn
                                x: 12
                                y: 4
                                width: parent.width - 12
                                spacing: 6
                                Rectangle {
                                    width: parent.width
                                    height: descText.height + 12
                                    radius: 8
                                    color: AppColors.track
                                    Line { id: descText; x: 8; y: 6; width: parent.width - 16; size: 11; ink: AppColors.body; text: st.classDetail.description || "" }
                                }
                                Line { visible: text !== ""; size: 11; text: st.classDetail.range || "" }
                                Line { visible: text !== ""; size: 11; text: st.classDetail.withdrawals || "" }
                                Line { visible: text !== ""; size: 11; text: st.classDetail.empty || "" }
                                Repeater {
                                    model: category.model.open ? (st.classDetail.lines || []) : []
                                    Column {
                                        id: classLine
                                        required property var modelData
                                        required property int index
                                        // Side by side unless the figures need more than 60 % of the row.
                                        readonly property bool stacked: root.big || Math.max(lineAmount.implicitWidth, lineAction.visible ? lineAction.implicitWidth : 0) + 12 > 0.6 * width
                                        width: classColumn.width
                                        spacing: 4
                                        Rectangle { visible: classLine.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                        Item {
                                            width: parent.width
                                            height: classLine.stacked ? lineLeft.height + lineRight.height + 4 : Math.max(lineLeft.height, lineRight.height)
                                            Column {
                                                id: lineLeft
                                                width: classLine.stacked ? parent.width : parent.width - lineRight.width - 12
                                                Line { ink: AppColors.ink; w: 600; size: 13; text: classLine.modelData.name }
                                                Line { size: 11; maximumLineCount: 3; elide: Text.ElideRight; text: classLine.modelData.basis }
                                            }
                                            Column {
                                                id: lineRight
                                                anchors.right: parent.right
                                                y: classLine.stacked ? lineLeft.height + 4 : 0
                                                width: Math.min(Math.max(lineAmount.implicitWidth, lineAction.visible ? lineAction.implicitWidth : 0), parent.width)
                                                StyledText {
                                                    id: lineAmount
                                                    objectName: "onb-runway-line-amount-" + classLine.modelData.key
                                                    width: parent.width
                                                    horizontalAlignment: Text.AlignRight
                                                    maximumLineCount: 1
                                                    fontSizeMode: Text.HorizontalFit
                                                    minimumPixelSize: 9
                                                    text: classLine.modelData.amount
                                                    font: AppTypography.deck(root.ctx, 13, 700, AppColors.ink).font
                                                    color: AppColors.ink
                                                }
                                                OnbTextAction {
                                                    id: lineAction
                                                    objectName: "onb-runway-line-action-" + classLine.modelData.key
                                                    visible: classLine.modelData.askOwner === true
                                                    anchors.right: parent.right
                                                    label: classLine.modelData.action
                                                    onTapped: st.askAmount(classLine.modelData.lineKey)
                                                }
                                            }
                                        }
                                    }
                                }
                                Item {
                                    visible: (st.classDetail.load || "") !== "" || st.classDetail.less === true
                                    width: parent.width
                                    height: visible ? 32 : 0
                                    OnbTextAction {
                                        visible: (st.classDetail.load || "") !== ""
                                        anchors.verticalCenter: parent.verticalCenter
                                        label: st.classDetail.load || ""
                                        onTapped: st.reveal(st.classDetail.key, st.classDetail.count)
                                    }
                                    OnbTextAction {
                                        visible: st.classDetail.less === true
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        label: "Show less"
                                        onTapped: st.showLess(st.classDetail.key)
                                    }
                                }
                                Line { objectName: "onb-runway-unnamed-note"; visible: text !== ""; size: 11; text: st.classDetail.unnamed || "" }
                            }
                        }
                    }
                }
            }

            // The week card.
            Card {
                objectName: "onb-runway-weeks"
                visible: st.body === OnbRunwaySwipeState.Loaded
                OnbKicker { label: "By week" }
                Row {
                    id: weekRow
                    width: parent.width
                    height: 150
                    spacing: 8
                    Repeater {
                        model: st.body === OnbRunwaySwipeState.Loaded ? st.weeks : []
                        Item {
                            id: week
                            required property var model
                            objectName: "onb-runway-week-" + model.week
                            width: (weekRow.width - 8 * (st.weeks.count - 1)) / Math.max(1, st.weeks.count)
                            height: weekRow.height
                            Accessible.role: Accessible.Button
                            Accessible.name: model.spoken
                            Accessible.description: model.open ? "Collapse week details" : "Expand week details"
                            activeFocusOnTab: true
                            Keys.onReturnPressed: st.toggleWeek(model.week)
                            StyledText {
                                id: weekLabel
                                anchors.bottom: parent.bottom
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: week.model.label
                                font: AppTypography.deck(root.ctx, 10, 400, week.model.open ? AppColors.ink : AppColors.muted).font
                                color: week.model.open ? AppColors.ink : AppColors.muted
                            }
                            Rectangle {
                                id: weekBar
                                objectName: "onb-runway-week-bar-" + week.model.week
                                anchors.bottom: weekLabel.top
                                anchors.bottomMargin: 4
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(44, parent.width)
                                height: week.model.barHeight
                                radius: 4
                                color: week.model.bar === "border" ? AppColors.border : week.model.bar
                            }
                            StyledText {
                                anchors.bottom: weekBar.top
                                anchors.bottomMargin: 4
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                maximumLineCount: 1
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 8
                                text: week.model.amount
                                font: AppTypography.deck(root.ctx, 11, 700, week.model.heaviest ? AppColors.dangerInk : AppColors.ink).font
                                color: week.model.heaviest ? AppColors.dangerInk : AppColors.ink
                            }
                            MouseArea { anchors.fill: parent; onClicked: st.toggleWeek(week.model.week) }
                        }
                    }
                }
                Item {
                    objectName: st.openWeek >= 0 ? "onb-runway-week-detail-" + st.openWeek : ""
                    visible: st.weekDetail.shown
                    width: parent.width
                    height: visible ? detail.height + 8 : 0
                    Rectangle { width: 2; height: parent.height; color: AppColors.border }
                    Column {
                        id: detail
                        x: 12
                        y: 4
                        width: parent.width - 12
                        spacing: 6
                        Line { ink: AppColors.body; w: 600; text: st.weekDetail.span || "" }
                        Line { visible: text !== ""; size: 11; text: st.weekDetail.empty || "" }
                        Repeater {
                            model: st.weekDetail.classes || []
                            Column {
                                id: klass
                                required property var modelData
                                width: detail.width
                                spacing: 4
                                Item {
                                    id: klassRow
                                    // Side by side unless the text is large or the subtotal needs over 60 % of the row.
                                    readonly property bool stacked: root.big || klassTotal.implicitWidth + 10 > 0.6 * width
                                    width: parent.width
                                    height: stacked ? klassLabel.height + 4 + klassTotal.height : Math.max(klassLabel.height, klassTotal.height)
                                    Rectangle { id: klassSwatch; width: 9; height: 9; radius: 2; y: 4; color: klass.modelData.colour }
                                    StyledText {
                                        id: klassLabel
                                        anchors.left: klassSwatch.right
                                        anchors.leftMargin: 8
                                        anchors.right: klassRow.stacked ? parent.right : klassTotal.left
                                        anchors.rightMargin: klassRow.stacked ? 0 : 10
                                        wrapMode: Text.Wrap
                                        text: klass.modelData.label
                                        font: AppTypography.deck(root.ctx, 13, 600, AppColors.ink).font
                                        color: AppColors.ink
                                    }
                                    StyledText {
                                        id: klassTotal
                                        objectName: "onb-runway-week-" + st.openWeek + "-subtotal-" + klass.modelData.name
                                        anchors.right: parent.right
                                        y: klassRow.stacked ? klassLabel.height + 4 : 0
                                        width: Math.min(implicitWidth, parent.width)
                                        maximumLineCount: 1
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 9
                                        text: klass.modelData.subtotal
                                        font: AppTypography.deck(root.ctx, 13, 700, AppColors.ink).font
                                        color: AppColors.ink
                                    }
                                }
                                Repeater {
                                    model: klass.modelData.lines
                                    Item {
                                        id: payment
                                        required property var modelData
                                        readonly property bool stacked: root.big || paymentAmount.implicitWidth + 12 > 0.6 * width
                                        x: 17
                                        width: klass.width - 17
                                        height: (stacked ? paymentLeft.height + 4 + paymentAmount.height : Math.max(paymentLeft.height, paymentAmount.height)) + 4
                                        Column {
                                            id: paymentLeft
                                            width: payment.stacked ? parent.width : parent.width - paymentAmount.width - 12
                                            Line { ink: AppColors.ink; w: 600; text: payment.modelData.name }
                                            Line { size: 11; text: payment.modelData.day }
                                            Line { visible: text !== ""; size: 11; text: payment.modelData.basis }
                                        }
                                        StyledText {
                                            id: paymentAmount
                                            anchors.right: parent.right
                                            y: payment.stacked ? paymentLeft.height + 4 : 0
                                            width: Math.min(implicitWidth, parent.width)
                                            maximumLineCount: 1
                                            fontSizeMode: Text.HorizontalFit
                                            minimumPixelSize: 9
                                            text: payment.modelData.amount
                                            font: AppTypography.deck(root.ctx, 12, 700, AppColors.ink).font
                                            color: AppColors.ink
                                        }
                                    }
                                }
                                Item {
                                    visible: klass.modelData.remainder !== ""
                                    x: 17
                                    width: klass.width - 17
                                    id: restRow
                                    readonly property bool stacked: root.big || restAmount.implicitWidth + 12 > 0.6 * width
                                    height: visible ? (stacked ? restLeft.height + 4 + restAmount.height : Math.max(restLeft.height, restAmount.height)) + 4 : 0
                                    Column {
                                        id: restLeft
                                        width: restRow.stacked ? parent.width : parent.width - restAmount.width - 12
                                        Line { ink: AppColors.body; text: "Your other suppliers, and purchases not yet raised" }
                                        Line { size: 11; text: klass.modelData.remainderNote }
                                    }
                                    StyledText {
                                        id: restAmount
                                        objectName: "onb-runway-week-" + st.openWeek + "-remainder"
                                        anchors.right: parent.right
                                        y: restRow.stacked ? restLeft.height + 4 : 0
                                        text: klass.modelData.remainder
                                        font: AppTypography.deck(root.ctx, 12, 400, AppColors.body).font
                                        color: AppColors.body
                                    }
                                }
                                Item {
                                    visible: klass.modelData.load !== "" || klass.modelData.less
                                    x: 17
                                    width: klass.width - 17
                                    height: visible ? 32 : 0
                                    OnbTextAction {
                                        visible: klass.modelData.load !== ""
                                        anchors.verticalCenter: parent.verticalCenter
                                        label: klass.modelData.load
                                        onTapped: st.reveal(klass.modelData.key, klass.modelData.count)
                                    }
                                    OnbTextAction {
                                        visible: klass.modelData.less
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        label: "Show less"
                                        onTapped: st.showLess(klass.modelData.key)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // The biggest dated payments.
            Card {
                objectName: "onb-runway-biggest"
                visible: st.body === OnbRunwaySwipeState.Loaded && st.biggest.count > 0
                OnbKicker { label: "Biggest dated payments" }
                Repeater {
                    model: st.body === OnbRunwaySwipeState.Loaded ? st.biggest : []
                    Column {
                        id: big
                        required property var model
                        objectName: "onb-runway-biggest-" + model.key
                        width: parent.width
                        spacing: 6
                        Accessible.role: Accessible.StaticText
                        Accessible.name: model.spoken
                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                        Item {
                            width: parent.width
                            height: Math.max(badge.height, bigText.height)
                            Rectangle {
                                id: badge
                                width: root.badgeWidth
                                height: badgeColumn.height + 8
                                radius: 8
                                color: AppColors.track
                                Column {
                                    id: badgeColumn
                                    y: 4
                                    width: parent.width
                                    StyledText {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        maximumLineCount: 1
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 8
                                        text: big.model.day
                                        font: AppTypography.deck(root.ctx, 14, 700, AppColors.ink).font
                                        color: AppColors.ink
                                    }
                                    StyledText {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        maximumLineCount: 1
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 7
                                        text: big.model.month
                                        font: AppTypography.deck(root.ctx, 10, 400, AppColors.muted).font
                                        color: AppColors.muted
                                    }
                                }
                            }
                            Item {
                                id: bigText
                                anchors.left: badge.right
                                anchors.leftMargin: 10
                                anchors.right: parent.right
                                height: bigTitle.height + (root.big ? bigAmount.height + 2 : 0)
                                Column {
                                    id: bigTitle
                                    width: root.big ? parent.width : parent.width - bigAmount.width - 10
                                    Line { ink: AppColors.ink; w: 600; size: 13; text: big.model.title }
                                    Line { visible: text !== ""; size: 11; text: big.model.why }
                                }
                                StyledText {
                                    id: bigAmount
                                    objectName: "onb-runway-biggest-amount-" + big.model.key
                                    anchors.right: parent.right
                                    y: root.big ? bigTitle.height + 2 : 0
                                    width: Math.min(implicitWidth, parent.width)
                                    horizontalAlignment: Text.AlignRight
                                    maximumLineCount: 1
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 9
                                    text: big.model.amount
                                    font: AppTypography.deck(root.ctx, 13, 700, AppColors.ink).font
                                    color: AppColors.ink
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
