pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.OnbDecks
import Velmora.Final.Shared

// The Burn Report deck: the period and Compare, then the story card with the total, the comparison, what
// is counted, the section bar and the sections opened in place. Every text and colour comes from its state.
Rectangle {
    id: root
    objectName: "onb-burn-swipe"
    property string companyGuid
    property QtObject repository: null
    property string side
    property string title: "Burn Report"
    readonly property alias deckState: st
    readonly property var ctx: AppTypography.context
    readonly property bool pushed: root.StackView.view !== null
    color: AppColors.page

    OnbBurnSwipeState {
        id: st
        repository: root.repository
        companyGuid: root.companyGuid
    }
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
    component Legend: Row {
        property color colour
        property string text
        spacing: 6
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 14; height: 3; color: parent.colour }
        StyledText {
            width: Math.min(implicitWidth, list.width - 32 - 20)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            text: parent.text
            font: AppTypography.deck(root.ctx, 11, 400, AppColors.ink).font
            color: AppColors.ink
        }
    }
    // What surrounds the deck reaches its cards only as colour and font family: a control placed in a card
    // takes no size, weight or decoration of the page's style.
    Control { id: ambient; visible: false }
    component Plain: Control {
        objectName: "burn-plain"
        font: AppTypography.plainFont(ambient.font, root.ctx)
    }
    component Card: Rectangle {
        default property alias content: cardColumn.data
        width: list.width
        height: cardColumn.height + 32
        radius: 16
        color: AppColors.card
        border.color: AppColors.border
        Plain {
            x: 16
            y: 16
            width: parent.width - 32
            height: cardColumn.height
            Column { id: cardColumn; width: parent.width; spacing: 10 }
        }
    }

    Flickable {
        id: scroll
        objectName: "onb-burn-scroll"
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

            // The controls: updating line, period pill and Compare, compared-with row, notice.
            Column {
                width: parent.width
                spacing: 8
                Plain {
                    visible: st.busy
                    width: parent.width
                    height: updating.height
                    Column {
                        id: updating
                        width: parent.width
                        spacing: 4
                        ProgressBar { objectName: "burn-date-reload"; width: parent.width; height: 2; indeterminate: true }
                        Line { text: "Updating expenses\u2026" }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    Rectangle {
                        objectName: "final-main-change"
                        width: parent.width - compareButton.width - 8
                        height: 52
                        radius: 12
                        color: AppColors.card
                        border.color: AppColors.border
                        opacity: st.hasPeriod ? 1 : 0
                        Accessible.role: Accessible.Button
                        Accessible.name: st.periodSpoken
                        activeFocusOnTab: st.hasPeriod
                        Keys.onReturnPressed: st.changeMainPeriod()
                        OnbGlyph { id: calendarIcon; x: 12; anchors.verticalCenter: parent.verticalCenter; kind: "calendar"; width: 16; height: 16; color: AppColors.muted }
                        Column {
                            anchors.left: calendarIcon.right
                            anchors.leftMargin: 8
                            anchors.right: pillArrow.left
                            anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            Line { text: st.periodLabel; size: 11; elide: Text.ElideRight; maximumLineCount: 1 }
                            StyledText {
                                objectName: "final-main-applied"
                                width: parent.width
                                elide: Text.ElideRight
                                text: st.periodRange
                                font: AppTypography.deck(root.ctx, 13, 700, AppColors.ink).font
                                color: AppColors.ink
                            }
                        }
                        OnbGlyph { id: pillArrow; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; kind: "chevronDown"; width: 14; height: 14; color: AppColors.muted }
                        MouseArea { anchors.fill: parent; enabled: st.hasPeriod; onClicked: st.changeMainPeriod() }
                    }
                    Rectangle {
                        id: compareButton
                        objectName: "burn-compare"
                        width: Math.max(84, compareWord.implicitWidth + 20)
                        height: 52
                        radius: 12
                        color: st.compare ? AppColors.selectedFill : AppColors.card
                        border.color: st.compare ? AppColors.accent : AppColors.border
                        Accessible.role: Accessible.Button
                        Accessible.name: "Compare"
                        Accessible.checkable: true
                        Accessible.checked: st.compare
                        activeFocusOnTab: true
                        Keys.onReturnPressed: st.openCompare()
                        Column {
                            anchors.centerIn: parent
                            spacing: 2
                            OnbGlyph { anchors.horizontalCenter: parent.horizontalCenter; kind: "compare"; width: 16; height: 16; color: st.compare ? AppColors.accent : AppColors.ink }
                            StyledText {
                                id: compareWord
                                text: "Compare"
                                font: AppTypography.deck(root.ctx, 12, 600, st.compare ? AppColors.accent : AppColors.ink).font
                                color: st.compare ? AppColors.accent : AppColors.ink
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: st.openCompare() }
                    }
                }
                Rectangle {
                    objectName: "final-comparison-change"
                    visible: st.compare && st.hasPeriod
                    width: parent.width
                    height: Math.max(48, comparedColumn.height + 16)
                    radius: 12
                    color: AppColors.card
                    border.color: AppColors.border
                    MouseArea { anchors.fill: parent; onClicked: st.openCompare() }
                    OnbGlyph { id: compareIcon; x: 12; anchors.verticalCenter: parent.verticalCenter; kind: "compare"; width: 16; height: 16; color: AppColors.muted }
                    Column {
                        id: comparedColumn
                        anchors.left: compareIcon.right
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - removeLink.width - 60
                        Line { text: "Compared with"; size: 11 }
                        StyledText {
                            objectName: "final-comparison-applied"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: st.comparedRange
                            font: AppTypography.deck(root.ctx, 13, 700, AppColors.ink).font
                            color: AppColors.ink
                        }
                    }
                    OnbTextAction {
                        id: removeLink
                        objectName: "burn-compare-remove"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Remove comparison"
                        onTapped: st.toggleCompare()
                    }
                }
                FinalQuickPeriodStrip {
                    objectName: "burn-quick-strip"
                    visible: st.hasPeriod
                    width: parent.width
                    inset: 0
                    selection: st.quickSelection
                    onPeriodChosen: (period) => st.quickPicked(period)
                }
                Plain {
                    visible: st.notice !== ""
                    width: parent.width
                    height: notice.height
                    Line { id: notice; objectName: "burn-notice"; size: 11; lineHeight: 1.35; text: st.notice }
                }
            }

            Plain {
                visible: st.body === OnbBurnSwipeState.Loading
                width: parent.width
                height: loading.height
            Column {
                id: loading
                objectName: "onb-burn-loading"
                visible: st.body === OnbBurnSwipeState.Loading
                width: parent.width
                spacing: 12
                Repeater {
                    model: [330, 220, 300]
                    Rectangle {
                        required property var modelData
                        width: list.width
                        height: modelData
                        radius: 16
                        color: AppColors.card
                        border.color: AppColors.border
                    }
                }
                Line { horizontalAlignment: Text.AlignHCenter; text: "Reading your books" }
            }
            }

            Card {
                objectName: "onb-burn-failed"
                visible: st.body === OnbBurnSwipeState.Failed
                Line { ink: AppColors.ink; w: 700; size: 14; text: "Your burn could not be read" }
                Line { lineHeight: 1.4; text: "The books are there, but this reading failed. Nothing on this screen is a partial figure." }
                RetryAction {
                    objectName: "onb-burn-try-again"
                    readonly property var linkStyle: AppTypography.style("labelStrong", AppTypography.context)
                    font: linkStyle.font
                    color: linkStyle.color
                    padding: 0
                    minHeight: 0
                    onRetried: st.retry()
                    Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                }
            }

            Card {
                objectName: "onb-burn-empty"
                visible: st.body === OnbBurnSwipeState.Empty
                OnbKicker { label: "TOTAL BURN" }
                Line { ink: AppColors.body; size: 13; lineHeight: 1.4; text: st.emptyText }
            }

            // The story card, fading in when a later read delivers its snapshot.
            OnbDataCrossfade {
                id: storyFade
                objectName: "burn-summary"
                visible: st.body === OnbBurnSwipeState.Loaded
                width: list.width
                height: visible ? implicitHeight : 0
                dataKey: "burn-summary-" + st.serial
                duration: 180
                delegate: Component {
                    Card {
                        objectName: "onb-burn-story"
                        visible: st.body === OnbBurnSwipeState.Loaded
                        OnbKicker { label: "TOTAL BURN" }
                        StyledText {
                            objectName: "burn-total"
                            width: parent.width
                            maximumLineCount: 1
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 12
                            text: st.totalText
                            font: AppTypography.deck(root.ctx, 32, 700, AppColors.ink).font
                            color: AppColors.ink
                        }
                        Line { objectName: "burn-total-exact"; text: st.exactText }
                        Flow {
                            objectName: "burn-delta"
                            visible: st.deltaShown
                            width: parent.width
                            spacing: 8
                            Rectangle {
                                visible: st.delta.chip === true
                                readonly property color ink: st.delta.direction > 0 ? AppColors.burnRiseInk
                                                             : st.delta.direction < 0 ? AppColors.gainInk : AppColors.muted
                                width: chipText.implicitWidth + 20
                                height: 24
                                radius: 12
                                color: st.delta.direction > 0 ? AppColors.lossFill : st.delta.direction < 0 ? AppColors.gainFill : AppColors.track
                                Accessible.role: Accessible.StaticText
                                Accessible.name: st.delta.spoken || ""
                                StyledText {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: (st.delta.direction > 0 ? "\u2197 " : st.delta.direction < 0 ? "\u2198 " : "\u2192 ") + (st.delta.chipText || "")
                                    font: AppTypography.deck(root.ctx, 13, 700, parent.ink).font
                                    color: parent.ink
                                }
                            }
                            Line { objectName: "burn-delta-text"; width: implicitWidth; text: st.delta.text || "" }
                        }
                        Line { objectName: "burn-sentence"; size: 11; lineHeight: 1.35; text: st.sentence }
                        Row {
                            id: sectionBar
                            visible: st.bar.count > 0
                            width: parent.width
                            height: 12
                            spacing: 2
                            Accessible.ignored: true
                            readonly property real total: st.barTotal
                            Repeater {
                                model: st.bar
                                Rectangle {
                                    required property var model
                                    height: 12
                                    radius: 3
                                    width: sectionBar.total > 0 ? (sectionBar.width - 2 * (st.bar.count - 1)) * model.weight / sectionBar.total : 0
                                    color: model.colour === "track" ? AppColors.track : model.colour
                                }
                            }
                        }
                        Repeater {
                            model: st.body === OnbBurnSwipeState.Loaded ? st.sections : []
                            Column {
                                id: section
                                required property var model
                                width: parent.width
                                spacing: 6
                                Rectangle { visible: !section.model.first; width: parent.width; height: 1; color: AppColors.border }
                                Item {
                                    objectName: "burn-section-" + section.model.id
                                    width: parent.width
                                    height: Math.max(44, sectionTitle.height + 12)
                                    Accessible.role: Accessible.Button
                                    Accessible.name: section.model.title
                                    Accessible.description: section.model.open ? "hide details" : "show details"
                                    activeFocusOnTab: true
                                    Keys.onReturnPressed: st.toggleSection(section.model.id)
                                    Rectangle { id: swatch; width: 9; height: 9; radius: 2; anchors.verticalCenter: parent.verticalCenter; color: section.model.tone }
                                    StyledText {
                                        id: sectionTitle
                                        anchors.left: swatch.right
                                        anchors.leftMargin: 8
                                        anchors.right: sectionTotal.left
                                        anchors.rightMargin: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        wrapMode: Text.Wrap
                                        text: section.model.title
                                        font: AppTypography.deck(root.ctx, 13, 400, AppColors.body).font
                                        color: AppColors.body
                                    }
                                    StyledText {
                                        id: sectionTotal
                                        anchors.right: chevron.left
                                        anchors.rightMargin: 6
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: section.model.total
                                        font: AppTypography.deck(root.ctx, 13, 700, AppColors.ink).font
                                        color: AppColors.ink
                                    }
                                    OnbGlyph {
                                        id: chevron
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        kind: section.model.open ? "chevronDown" : "chevronRight"
                                        width: 14
                                        height: 14
                                        color: AppColors.accent
                                    }
                                    MouseArea { anchors.fill: parent; onClicked: st.toggleSection(section.model.id) }
                                }
                                Rectangle {
                                    objectName: "burn-details-" + section.model.id
                                    visible: section.model.open
                                    width: parent.width
                                    height: visible ? details.height + 16 : 0
                                    radius: 12
                                    color: AppColors.track
                                    Column {
                                        id: details
                                        x: 10
                                        y: 8
                                        width: parent.width - 20
                                        Repeater {
                                            model: section.model.lines
                                            Item {
                                                id: unitLine
                                                required property var modelData
                                                required property int index
                                                readonly property bool note: modelData.kind === OnbBurnSwipeState.NoteLine
                                                readonly property real indent: modelData.depth * 12
                                                // The amount on a line of its own when it needs more than 60 % of the width.
                                                readonly property bool stacked: !note && amountText.implicitWidth + 28 > 0.6 * (width - indent)
                                                objectName: note ? "" : "burn-unit-" + modelData.path
                                                width: details.width
                                                height: note ? noteText.height + 8 : (stacked ? nameText.height + amountText.height + 14 : Math.max(nameText.height, amountText.height) + 12)
                                                Rectangle { visible: unitLine.index > 0 && !unitLine.note && unitLine.modelData.depth === 0; width: parent.width; height: 1; color: AppColors.border }
                                                Line {
                                                    id: noteText
                                                    visible: unitLine.note
                                                    x: unitLine.indent
                                                    y: 4
                                                    width: parent.width - unitLine.indent
                                                    size: 11
                                                    lineHeight: 1.35
                                                    text: unitLine.note ? unitLine.modelData.text : ""
                                                }
                                                StyledText {
                                                    id: warn
                                                    visible: !unitLine.note && unitLine.modelData.unnamed === true
                                                    x: unitLine.indent
                                                    y: 6
                                                    text: "\u24D8"
                                                    font: AppTypography.deck(root.ctx, 14, 700, AppColors.dangerInk).font
                                                    color: AppColors.dangerInk
                                                }
                                                StyledText {
                                                    id: nameText
                                                    visible: !unitLine.note
                                                    x: unitLine.indent + (warn.visible ? warn.width + 4 : 0)
                                                    y: 6
                                                    width: (unitLine.stacked ? parent.width : parent.width - amountText.implicitWidth - 10 - 18) - x
                                                    wrapMode: Text.Wrap
                                                    text: unitLine.note ? "" : unitLine.modelData.name
                                                    font: AppTypography.deck(root.ctx, unitLine.modelData.depth === 0 ? 13 : 12,
                                                                          unitLine.modelData.depth === 0 ? 600 : 400,
                                                                          unitLine.modelData.depth === 0 ? AppColors.ink : AppColors.body).font
                                                    color: unitLine.modelData.depth === 0 ? AppColors.ink : AppColors.body
                                                }
                                                StyledText {
                                                    id: amountText
                                                    visible: !unitLine.note
                                                    anchors.right: parent.right
                                                    anchors.rightMargin: 18
                                                    y: unitLine.stacked ? nameText.y + nameText.height + 2 : 6
                                                    text: unitLine.note ? "" : unitLine.modelData.amount
                                                    font: AppTypography.deck(root.ctx, unitLine.modelData.depth === 0 ? 13 : 12, 700, AppColors.ink).font
                                                    color: AppColors.ink
                                                }
                                                OnbGlyph {
                                                    visible: !unitLine.note && unitLine.modelData.nested === true
                                                    anchors.right: parent.right
                                                    y: 8
                                                    kind: unitLine.modelData.open ? "chevronDown" : "chevronRight"
                                                    width: 12
                                                    height: 12
                                                    color: AppColors.muted
                                                }
                                                MouseArea {
                                                    anchors.fill: parent
                                                    enabled: !unitLine.note && unitLine.modelData.nested === true
                                                    onClicked: st.toggleUnit(unitLine.modelData.path)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Card {
                objectName: "onb-burn-pace"
                visible: st.paceShown
                OnbKicker { label: "THE PACE OF BURN" }
                OnbBurnPacePaint {
                    objectName: "burn-pace-chart"
                    width: parent.width
                    height: 110
                    Accessible.ignored: true
                    current: st.paceCurrent
                    previous: st.pacePrevious
                    gridColor: AppColors.border
                }
                Item {
                    width: parent.width
                    height: paceFrom.height
                    Line { id: paceFrom; width: implicitWidth; size: 10; text: st.paceFrom }
                    Line { anchors.right: parent.right; width: implicitWidth; size: 10; text: st.paceTo }
                }
                Flow {
                    objectName: "burn-pace-legend"
                    width: parent.width
                    spacing: 12
                    Legend { colour: AppColors.negativeRed; text: st.paceLegend }
                    Legend { visible: st.paceLegendPrevious !== ""; colour: AppColors.previousGrey; text: st.paceLegendPrevious }
                }
                Line { objectName: "burn-pace-sentence"; size: 11; lineHeight: 1.35; text: st.paceSentence }
            }

            Card {
                objectName: "onb-burn-days"
                visible: st.daysShown
                OnbKicker { label: "THE DAYS MONEY LEFT" }
                Row {
                    visible: st.daysCalendar
                    width: parent.width
                    spacing: heatGrid.columnSpacing
                    Accessible.ignored: true
                    Repeater {
                        model: ["M", "T", "W", "T", "F", "S", "S"]
                        Line {
                            required property var modelData
                            width: heatGrid.cellWidth
                            size: 10
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                        }
                    }
                }
                Grid {
                    id: heatGrid
                    objectName: "burn-days-grid"
                    readonly property real cellWidth: (width - 6 * columnSpacing) / 7
                    width: parent.width
                    columns: 7
                    columnSpacing: 4
                    rowSpacing: 4
                    Repeater {
                        model: st.daysSlots
                        Item {
                            id: slot
                            required property var model
                            readonly property bool blank: model.cell < 0
                            objectName: blank ? "" : "burn-day-" + model.cell
                            width: heatGrid.cellWidth
                            height: st.daysCellHeight
                            Accessible.role: blank ? Accessible.NoRole : Accessible.Button
                            Accessible.name: slot.model.spoken
                            Accessible.checkable: !blank
                            Accessible.checked: slot.model.selected === true
                            Accessible.ignored: blank
                            Rectangle {
                                visible: !slot.blank
                                anchors.fill: parent
                                radius: 4
                                color: slot.model.fill === "track" ? AppColors.track : (slot.model.fill || "transparent")
                                border.width: slot.model.selected ? 1.5 : 0
                                border.color: AppColors.ink
                                // The label keeps to its cell: its text scale goes no higher than 1.4.
                                StyledText {
                                    objectName: "burn-day-label-" + slot.model.cell
                                    visible: text !== ""
                                    x: 3
                                    y: 2
                                    width: parent.width - 4
                                    clip: true
                                    wrapMode: Text.NoWrap
                                    text: slot.model.label || ""
                                    font: AppTypography.deck(AppTypography.capped(root.ctx, 1.4), 9, 600, color).font
                                    color: slot.model.labelOnShade ? AppColors.card : AppColors.muted
                                }
                            }
                            MouseArea { anchors.fill: parent; enabled: !slot.blank; onClicked: st.selectCell(slot.model.cell) }
                        }
                    }
                }
                Row {
                    spacing: 4
                    Accessible.ignored: true
                    Line { width: implicitWidth; size: 10; text: "Less" }
                    Repeater {
                        model: ["track", AppColors.heatLow, AppColors.heatMid, AppColors.heatHigh, AppColors.heatTop]
                        Rectangle {
                            required property var modelData
                            anchors.verticalCenter: parent.verticalCenter
                            width: 10
                            height: 10
                            radius: 2
                            color: modelData === "track" ? AppColors.track : modelData
                        }
                    }
                    Line { width: implicitWidth; size: 10; text: "More" }
                }
                OnbDataCrossfade {
                    id: selectedFade
                    width: parent.width
                    height: implicitHeight
                    dataKey: st.daysSelectedKey
                    duration: 180
                    delegate: Component {
                        StyledText {
                            objectName: "burn-days-selected"
                            width: selectedFade.width
                            wrapMode: Text.Wrap
                            text: st.daysSelected
                            font: AppTypography.deck(root.ctx, 13, 700, AppColors.ink).font
                            color: AppColors.ink
                        }
                    }
                }
                Line { objectName: "burn-days-hint"; size: 11; text: st.daysHint }
            }
        }
    }
}
