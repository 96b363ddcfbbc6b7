pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// The stock deck: the stock value on the books' last date, the notes on how it is made up, the sorts and
// the item or godown list. Every text comes from its state; here it is laid out.
Rectangle {
    id: root
    objectName: "onb-stock-swipe"
    property string companyGuid
    property QtObject repository: null
    property string side
    property string title: "Stock"
    readonly property alias deckState: st
    readonly property var ctx: AppTypography.context
    readonly property bool pushed: root.StackView.view !== null
    color: AppColors.page

    OnbStockSwipeState {
        id: st
        repository: root.repository
        companyGuid: root.companyGuid
    }
    PageDialogHost { page: root; screenState: st }
    Component.onCompleted: { st.setShown(true); st.start() }
    Component.onDestruction: st.setShown(false)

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
        StyledText { anchors.centerIn: parent; role: "title"; text: root.title }
    }

    component Card: Rectangle {
        default property alias content: inner.data
        property bool danger: false
        width: parent ? parent.width : 0
        height: inner.height + 24
        radius: 14
        color: danger ? AppColors.dangerFill : AppColors.card
        border.color: danger ? AppColors.dangerEdge
                             : AppColors.border
        Column { id: inner; x: 12; y: 12; width: parent.width - 24; spacing: 6 }
    }
    component Small: StyledText {
        property color ink: AppColors.muted
        property int w: 400
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.deck(root.ctx, 12, w, ink).font
        color: ink
    }
    component Chip: Rectangle {
        id: chip
        property string label
        property bool selected: false
        property int arrow: 0
        signal tapped()
        width: chipText.implicitWidth + 24
        height: chipText.implicitHeight + 12
        radius: height / 2
        color: selected ? AppColors.selectedFill : AppColors.card
        border.color: selected ? AppColors.accent : AppColors.border
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.selected: selected
        activeFocusOnTab: true
        Keys.onReturnPressed: chip.tapped()
        Keys.onSpacePressed: chip.tapped()
        StyledText {
            id: chipText
            anchors.centerIn: parent
            text: chip.label + (chip.arrow === 1 ? " \u2193" : chip.arrow === 2 ? " \u2191" : "")
            font: AppTypography.deck(root.ctx, 12, 600, chip.selected ? AppColors.selectedInk : AppColors.body).font
            color: chip.selected ? AppColors.selectedInk : AppColors.body
        }
        MouseArea { anchors.fill: parent; onClicked: chip.tapped() }
    }
    component ChipRow: Row {
        id: chipRow
        property string label
        property var chips: null
        signal picked(string key)
        width: parent ? parent.width : 0
        spacing: 8
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            text: chipRow.label
            font: AppTypography.deck(root.ctx, 11, 400, AppColors.muted).font
            color: AppColors.muted
        }
        Flickable {
            width: chipRow.width - x
            height: chipsLine.height
            contentWidth: chipsLine.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: chipsLine
                spacing: 6
                Repeater {
                    model: chipRow.chips
                    delegate: Chip {
                        required property string chipKey
                        required property string chipLabel
                        required property bool chipSelected
                        required property int chipArrow
                        objectName: "onb-stock-chip-" + chipKey
                        label: chipLabel
                        selected: chipSelected
                        arrow: chipArrow
                        onTapped: chipRow.picked(chipKey)
                    }
                }
            }
        }
    }
    component MoreTile: Rectangle {
        id: more
        property string label
        signal tapped()
        width: parent ? parent.width : 0
        height: 44
        radius: 12
        color: AppColors.card
        border.color: AppColors.border
        Accessible.role: Accessible.Button
        Accessible.name: label
        activeFocusOnTab: true
        Keys.onReturnPressed: if (!st.loadingMore) more.tapped()
        StyledText {
            visible: !st.loadingMore
            anchors.centerIn: parent
            text: more.label + "  \u203A"
            font: AppTypography.deck(root.ctx, 13, 600, AppColors.accent).font
            color: AppColors.accent
        }
        BusyIndicator { visible: st.loadingMore; running: visible; anchors.centerIn: parent; width: 22; height: 22 }
        MouseArea { anchors.fill: parent; enabled: !st.loadingMore; onClicked: more.tapped() }
    }

    StyledText {
        objectName: "onb-stock-message"
        visible: st.body === OnbStockSwipeState.Message
        anchors.centerIn: parent
        width: parent.width - 48
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: "Stock is read from the cloud copy of your books."
        font: AppTypography.deck(root.ctx, 13, 400).font
        color: AppColors.body
    }

    Flickable {
        id: scroll
        objectName: "onb-stock-list"
        visible: st.body !== OnbStockSwipeState.Message
        anchors.fill: parent
        anchors.topMargin: bar.height
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        contentHeight: column.height + 36
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            y: 8
            width: scroll.width
            spacing: 12

            ProgressBar {
                objectName: "onb-stock-reloading"
                visible: st.reloading
                width: parent.width
                height: 3
                indeterminate: true
            }

            // The placeholder.
            Column {
                objectName: "onb-stock-skeleton"
                visible: st.body === OnbStockSwipeState.Skeleton
                width: parent.width
                spacing: 12
                Row {
                    width: parent.width
                    spacing: 10
                    Rectangle { width: parent.width - 132; height: 150; radius: 14; color: AppColors.card; border.color: AppColors.border }
                    Column {
                        spacing: 10
                        Rectangle { width: 122; height: 70; radius: 14; color: AppColors.card; border.color: AppColors.border }
                        Rectangle { width: 122; height: 70; radius: 14; color: AppColors.card; border.color: AppColors.border }
                    }
                }
                Repeater {
                    model: 3
                    delegate: Rectangle { width: column.width; height: 92; radius: 14; color: AppColors.card; border.color: AppColors.border }
                }
                Small { text: "Reading your stock" }
            }

            // The top row.
            Row {
                visible: st.body === OnbStockSwipeState.Shown
                width: parent.width
                spacing: 10
                height: Math.max(150, hero.implicitHeight + 24, side.implicitHeight)
                Rectangle {
                    objectName: "onb-stock-hero"
                    width: parent.width - 132
                    height: parent.height
                    radius: 14
                    color: AppColors.card
                    border.color: AppColors.border
                    Column {
                        id: hero
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        Item {
                            width: parent.width
                            height: Math.max(heroTitle.height, 28)
                            Small {
                                id: heroTitle
                                width: parent.width - 32
                                w: 700
                                text: st.heroTitle
                            }
                            Rectangle {
                                objectName: "onb-stock-info"
                                anchors.right: parent.right
                                width: 28
                                height: 28
                                radius: 14
                                color: "transparent"
                                border.color: AppColors.muted
                                Accessible.role: Accessible.Button
                                Accessible.name: "How these figures are worked out"
                                activeFocusOnTab: true
                                Keys.onReturnPressed: st.showInformation()
                                StyledText {
                                    anchors.centerIn: parent
                                    text: "i"
                                    font: AppTypography.deck(root.ctx, 13, 700, AppColors.muted).font
                                    color: AppColors.muted
                                }
                                HoverHandler { id: infoHover }
                                VToolTip { text: "How these figures are worked out"; visible: infoHover.hovered }
                                MouseArea { anchors.fill: parent; onClicked: st.showInformation() }
                            }
                        }
                        Small {
                            visible: !st.heroAvailable
                            ink: AppColors.body
                            text: "Stock value is not available on this date."
                        }
                        StyledText {
                            objectName: "onb-stock-hero-compact"
                            visible: st.heroAvailable
                            width: parent.width
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 14
                            maximumLineCount: 1
                            text: st.heroCompact
                            font: AppTypography.deck(root.ctx, 28, 700).font
                            color: AppColors.ink
                        }
                        Small {
                            objectName: "onb-stock-hero-exact"
                            visible: st.heroAvailable
                            text: st.heroExact
                        }
                        Small {
                            objectName: "onb-stock-basis"
                            text: st.basisLine
                        }
                    }
                }
                Column {
                    id: side
                    width: 122
                    spacing: 10
                    Repeater {
                        model: [
                            { key: "onb-stock-items-tile", mark: "\u25A6", label: "ITEMS", value: st.itemsCount, caption: "in stock" },
                            { key: "onb-stock-godowns-tile", mark: "\u2302", label: "GODOWNS", value: st.godownsCount, caption: "holding them" }
                        ]
                        delegate: Rectangle {
                            id: rectangleDelegate
                            required property var modelData
                            objectName: modelData.key
                            width: 122
                            height: Math.max(70, tileColumn.implicitHeight + 16)
                            radius: 14
                            color: AppColors.card
                            border.color: AppColors.border
                            Column {
                                id: tileColumn
                                x: 10
                                y: 8
                                width: parent.width - 20
                                StyledText {
                                    width: parent.width
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 8
                                    text: rectangleDelegate.modelData.mark + " " + modelData.label
                                    font: AppTypography.deck(root.ctx, 10, 700, AppColors.muted).font
                                    color: AppColors.muted
                                }
                                StyledText {
                                    width: parent.width
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 10
                                    text: rectangleDelegate.modelData.value
                                    font: AppTypography.deck(root.ctx, 18, 700).font
                                    color: AppColors.ink
                                }
                                StyledText {
                                    text: rectangleDelegate.modelData.caption
                                    font: AppTypography.deck(root.ctx, 11, 400, AppColors.muted).font
                                    color: AppColors.muted
                                }
                            }
                        }
                    }
                }
            }

            // The notes on how the value is made up.
            Card {
                objectName: "onb-stock-notes"
                visible: st.body === OnbStockSwipeState.Shown && st.notes.count > 0
                Repeater {
                    model: st.notes
                    delegate: Item {
                        id: note
                        required property string rowKey
                        required property int kind
                        required property string label
                        required property string compact
                        required property string exact
                        objectName: rowKey
                        width: parent ? parent.width : 0
                        height: kind === 1 ? splitRow.height : noteText.height
                        Small {
                            id: noteText
                            visible: note.kind !== 1
                            w: note.kind === 2 ? 600 : 400
                            ink: note.kind === 2 ? AppColors.accent : AppColors.muted
                            text: note.label
                            Accessible.role: note.kind === 2 ? Accessible.Button : Accessible.StaticText
                            Accessible.name: note.label
                            MouseArea { anchors.fill: parent; enabled: note.kind === 2; onClicked: st.negativeFirst() }
                        }
                        Flow {
                            id: splitRow
                            visible: note.kind === 1
                            width: parent.width
                            Small { width: parent.width * 0.4; text: note.label }
                            Row {
                                spacing: 6
                                Small { width: implicitWidth; w: 700; ink: AppColors.ink; text: note.compact }
                                Small { width: implicitWidth; text: note.exact }
                            }
                        }
                    }
                }
            }

            // The choice of list.
            Row {
                objectName: "onb-stock-view"
                visible: st.body === OnbStockSwipeState.Shown && st.hasGodownChoice
                width: parent.width
                spacing: 10
                Repeater {
                    model: [{ view: 0, mark: "\u25A6", label: "Item wise" }, { view: 1, mark: "\u2302", label: "Godown wise" }]
                    delegate: Rectangle {
                        id: rectangleDelegate2
                        required property var modelData
                        readonly property bool picked: st.view === modelData.view
                        objectName: "onb-stock-view-" + modelData.view
                        width: (column.width - 10) / 2
                        height: 48
                        radius: 12
                        color: picked ? AppColors.card : AppColors.fill
                        border.color: picked ? AppColors.accent : AppColors.border
                        border.width: picked ? 2 : 1
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        Accessible.selected: picked
                        activeFocusOnTab: true
                        Keys.onReturnPressed: st.setView(modelData.view)
                        StyledText {
                            anchors.centerIn: parent
                            text: rectangleDelegate2.modelData.mark + "  " + modelData.label
                            font: AppTypography.deck(root.ctx, 13, rectangleDelegate2.picked ? 700 : 500, rectangleDelegate2.picked ? AppColors.ink : AppColors.muted).font
                            color: rectangleDelegate2.picked ? AppColors.ink : AppColors.muted
                        }
                        MouseArea { anchors.fill: parent; onClicked: st.setView(rectangleDelegate2.modelData.view) }
                    }
                }
            }

            // The sort controls of the list shown.
            ChipRow {
                objectName: "onb-stock-item-sort"
                visible: st.body === OnbStockSwipeState.Shown && st.view === OnbStockSwipeState.Items
                label: "Sort by"
                chips: st.sortChips
                onPicked: (key) => st.setSort(key)
            }
            ChipRow {
                objectName: "onb-stock-unit"
                visible: st.body === OnbStockSwipeState.Shown && st.view === OnbStockSwipeState.Items && st.unitRowShown
                label: "Unit"
                chips: st.unitChips
                onPicked: (key) => st.setUnit(key)
            }
            ChipRow {
                objectName: "onb-stock-godown-sort"
                visible: st.body === OnbStockSwipeState.Shown && st.view === OnbStockSwipeState.Godowns
                label: "Sort by"
                chips: st.godownChips
                onPicked: (key) => st.setOrder(key)
            }

            Card {
                objectName: "onb-stock-failed"
                visible: st.body === OnbStockSwipeState.Failed || (st.body === OnbStockSwipeState.Shown && st.failedShown)
                Small { ink: AppColors.body; text: "Stock could not be read for these dates." }
                Small {
                    objectName: "onb-stock-retry"
                    width: implicitWidth
                    w: 600
                    ink: AppColors.accent
                    text: "Retry"
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    activeFocusOnTab: true
                    Keys.onReturnPressed: st.retry()
                    MouseArea { anchors.fill: parent; onClicked: st.retry() }
                }
            }

            // The item list.
            Column {
                objectName: "onb-stock-items"
                visible: st.body === OnbStockSwipeState.Shown && st.view === OnbStockSwipeState.Items
                width: parent.width
                spacing: 12
                Small { objectName: "onb-stock-items-caption"; w: 600; text: st.itemsCaption }
                Card {
                    visible: st.itemsEmpty !== ""
                    Small { ink: AppColors.body; text: st.itemsEmpty }
                }
                Small {
                    objectName: "onb-stock-nothing-running-out"
                    visible: st.nothingRunningOut
                    text: "No item has a figure for how long it lasts in this period, so this list is by value."
                }
                Repeater {
                    model: st.items
                    delegate: Card {
                        id: cardDelegate
                        required property string rowKey
                        required property string name
                        required property string compact
                        required property string qtyLine
                        required property string exact
                        required property string valueNote
                        required property bool movementShown
                        required property string inChip
                        required property string inSpoken
                        required property string outChip
                        required property string outSpoken
                        required property bool coverShown
                        required property string coverChip
                        required property bool coverLow
                        required property string reasons
                        objectName: rowKey
                        width: column.width
                        danger: coverLow
                        Item {
                            width: parent.width
                            height: Math.max(itemName.height, itemFigure.height)
                            StyledText {
                                id: itemName
                                width: parent.width - itemFigure.width - 8
                                wrapMode: Text.Wrap
                                text: cardDelegate.name
                                font: AppTypography.deck(root.ctx, 14, 700).font
                                color: AppColors.ink
                            }
                            StyledText {
                                id: itemFigure
                                anchors.right: parent.right
                                text: cardDelegate.compact
                                font: AppTypography.deck(root.ctx, 14, 700).font
                                color: AppColors.ink
                            }
                        }
                        Item {
                            width: parent.width
                            height: Math.max(qtyText.height, exactText.height)
                            Small { id: qtyText; width: parent.width - exactText.width - 8; ink: AppColors.body; text: cardDelegate.qtyLine }
                            Small { id: exactText; width: implicitWidth; anchors.right: parent.right; text: cardDelegate.exact }
                        }
                        Small { visible: cardDelegate.valueNote !== ""; text: cardDelegate.valueNote }
                        Flow {
                            width: parent.width
                            spacing: 6
                            Repeater {
                                model: [
                                    { shown: cardDelegate.movementShown, text: "\u2199 " + cardDelegate.inChip, spoken: cardDelegate.inSpoken, danger: false },
                                    { shown: cardDelegate.movementShown, text: "\u2197 " + cardDelegate.outChip, spoken: cardDelegate.outSpoken, danger: false },
                                    { shown: cardDelegate.coverShown, text: cardDelegate.coverChip, spoken: cardDelegate.coverChip, danger: cardDelegate.coverLow }
                                ]
                                delegate: Rectangle {
                                    id: rectangleDelegate3
                                    required property var modelData
                                    visible: modelData.shown
                                    width: visible ? chipLabel.implicitWidth + 16 : 0
                                    height: chipLabel.implicitHeight + 8
                                    radius: 8
                                    color: modelData.danger ? AppColors.dangerWash
                                                            : AppColors.fill
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: modelData.spoken
                                    StyledText {
                                        id: chipLabel
                                        anchors.centerIn: parent
                                        text: rectangleDelegate3.modelData.text
                                        font: AppTypography.deck(root.ctx, 11, 600, rectangleDelegate3.modelData.danger ? AppColors.dangerInk : AppColors.body).font
                                        color: rectangleDelegate3.modelData.danger ? AppColors.dangerInk : AppColors.body
                                    }
                                }
                            }
                        }
                        Small { visible: cardDelegate.reasons !== ""; text: cardDelegate.reasons }
                    }
                }
                MoreTile {
                    objectName: "onb-stock-more"
                    visible: st.itemsMore
                    label: "Load next 10"
                    onTapped: st.loadMore()
                }
                Small { objectName: "onb-stock-items-footer"; text: st.itemsFooter }
            }

            // The godown list.
            Column {
                objectName: "onb-stock-godowns"
                visible: st.body === OnbStockSwipeState.Shown && st.view === OnbStockSwipeState.Godowns
                width: parent.width
                spacing: 12
                Small { w: 600; text: st.godownsCaption }
                Repeater {
                    model: st.godowns
                    delegate: Card {
                        id: cardDelegate2
                        required property string rowKey
                        required property string name
                        required property string compact
                        required property string detail
                        required property string exact
                        required property real bar
                        objectName: rowKey
                        width: column.width
                        Item {
                            width: parent.width
                            height: Math.max(gName.height, gFigure.height)
                            StyledText {
                                id: gName
                                width: parent.width - gFigure.width - 8
                                wrapMode: Text.Wrap
                                text: cardDelegate2.name
                                font: AppTypography.deck(root.ctx, 14, 700).font
                                color: AppColors.ink
                            }
                            StyledText {
                                id: gFigure
                                anchors.right: parent.right
                                text: cardDelegate2.compact
                                font: AppTypography.deck(root.ctx, 14, 700).font
                                color: AppColors.ink
                            }
                        }
                        Item {
                            width: parent.width
                            height: Math.max(gDetail.height, gExact.height)
                            Small { id: gDetail; width: parent.width - gExact.width - 8; ink: AppColors.body; text: cardDelegate2.detail }
                            Small { id: gExact; width: implicitWidth; anchors.right: parent.right; text: cardDelegate2.exact }
                        }
                        Rectangle {
                            visible: bar >= 0
                            width: parent.width
                            height: 6
                            radius: 3
                            color: AppColors.track
                            Rectangle { width: parent.width * Math.max(0, bar); height: 6; radius: 3; color: AppColors.stockViolet }
                        }
                    }
                }
                MoreTile {
                    objectName: "onb-stock-godowns-more"
                    visible: st.godownsMore
                    label: "Load more godowns"
                    onTapped: st.loadMore()
                }
                Repeater {
                    model: st.unassigned
                    delegate: Card {
                        id: unassignedCard
                        required property string rowKey
                        required property string line
                        required property string exact
                        objectName: "onb-stock-godown-unassigned"
                        width: column.width
                        Item {
                            width: parent.width
                            height: Math.max(uText.height, uExact.height)
                            Small { id: uText; width: parent.width - uExact.width - 8; ink: AppColors.body; text: unassignedCard.line }
                            Small { id: uExact; width: implicitWidth; anchors.right: parent.right; text: unassignedCard.exact }
                        }
                    }
                }
                Small {
                    visible: st.linksIncomplete
                    text: "Some stock entries are not linked to one godown, so they are not in these rows."
                }
            }
        }
    }
}
