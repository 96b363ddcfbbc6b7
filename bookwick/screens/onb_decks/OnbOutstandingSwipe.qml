pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// The Receivables and Payables decks: the story card with the total and its ageing, the reconciliation
// tiles and rest, the parties card and the advances card. Every text and rule comes from its state.
Rectangle {
    id: root
    objectName: "onb-os-swipe"
    property string companyGuid
    property QtObject repository: null
    property string side: "receivable"
    property string title: side === "payable" ? "Payables" : "Receivables"
    property string caption
    property string reference
    property string fromDate
    readonly property alias deckState: st
    readonly property var ctx: AppTypography.context
    readonly property bool pushed: root.StackView.view !== null
    color: AppColors.page

    OnbOutstandingSwipeState {
        id: st
        repository: root.repository
        companyGuid: root.companyGuid
        side: root.side
        reference: root.reference
        fromDate: root.fromDate
        companyName: root.caption
        onOpenRequested: (screenId, properties) => Navigator.open(screenId, properties)
    }
    // The bands as the array the age views read, taken again whenever the model's rows move.
    property var bandList: []
    function readBands() {
        const out = []
        for (let i = 0; i < st.bands.count; ++i) out.push(st.bands.get(i))
        bandList = out
    }
    Connections {
        target: st.bands
        function onDataChanged() { root.readBands() }
        function onRowsInserted() { root.readBands() }
        function onRowsRemoved() { root.readBands() }
        function onRowsMoved() { root.readBands() }
        function onModelReset() { root.readBands() }
    }
    PageDialogHost { page: root; screenState: st }
    Component.onCompleted: { st.setShown(true); st.start(); root.readBands() }
    Component.onDestruction: st.setShown(false)
    Keys.onEscapePressed: if (root.pushed) Navigator.back()

    Item {
        id: bar
        visible: root.pushed
        width: parent.width
        height: visible ? 48 : 0
        Item {
            id: back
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
        StyledText {
            anchors.left: back.right
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: root.title
            font: AppTypography.deck(root.ctx, 17, 700, AppColors.ink).font
            color: AppColors.ink
        }
    }

    component Line: StyledText {
        property color ink: AppColors.muted
        property int w: 400
        property real size: 12.5
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.deck(root.ctx, size, w, ink).font
        color: ink
    }
    component Figure: StyledText {
        property color ink: AppColors.ink
        property real size: 20
        width: parent ? parent.width : implicitWidth
        maximumLineCount: 1
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
        font: AppTypography.deck(root.ctx, size, 700, ink).font
        color: ink
    }

    Flickable {
        id: scroll
        objectName: "onb-os-list"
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

            // Reading.
            Column {
                objectName: "onb-os-loading"
                visible: st.body === OnbOutstandingSwipeState.Loading
                width: parent.width
                spacing: 12
                Repeater {
                    model: [330, 97, 260]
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

            // The reading failed: no figure at all.
            Column {
                objectName: "onb-os-failed"
                visible: st.body === OnbOutstandingSwipeState.Failed
                width: parent.width
                topPadding: 60
                spacing: 8
                Line {
                    horizontalAlignment: Text.AlignHCenter
                    ink: AppColors.ink
                    w: 700
                    size: 16
                    text: "Your outstanding could not be read"
                }
                Line {
                    horizontalAlignment: Text.AlignHCenter
                    text: "The books are there, but this reading failed. Nothing on this screen is a partial figure."
                }
                RetryAction {
                    objectName: "onb-os-try-again"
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

            OnbOsTile {
                objectName: "onb-os-empty"
                visible: st.body === OnbOutstandingSwipeState.Empty
                OnbOsKicker { heading: st.kicker }
                Line { ink: AppColors.body; size: 14; text: st.emptyLine }
            }

            // The story: the total, its ageing.
            OnbOsTile {
                objectName: "onb-os-story"
                visible: st.body === OnbOutstandingSwipeState.Loaded
                OnbOsKicker { heading: st.kicker }
                Figure { objectName: "onb-os-total"; size: 30; text: st.totalText }
                Line { objectName: "onb-os-story-line"; text: st.storyLine }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Item {
                    width: parent.width
                    height: 28
                    OnbOsKicker { width: implicitWidth; anchors.verticalCenter: parent.verticalCenter; heading: "Ageing" }
                    Item {
                        objectName: "onb-os-ageing-info"
                        visible: st.bands.count > 0
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        height: 44
                        Accessible.role: Accessible.Button
                        Accessible.name: "How this ageing is counted"
                        activeFocusOnTab: true
                        Keys.onReturnPressed: st.showAgeingInfo()
                        Rectangle {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            radius: 9
                            color: "transparent"
                            border.color: AppColors.muted
                            border.width: 1.3
                            StyledText {
                                anchors.centerIn: parent
                                text: "i"
                                font: AppTypography.deck(root.ctx, 11, 700, AppColors.muted).font
                                color: AppColors.muted
                            }
                        }
                        HoverHandler { id: infoHover }
                        VToolTip { text: "How this ageing is counted"; visible: infoHover.hovered }
                        MouseArea { anchors.fill: parent; onClicked: st.showAgeingInfo() }
                    }
                }
                Flow {
                    objectName: "onb-os-switches"
                    visible: st.switchRowShown
                    width: parent.width
                    spacing: 8
                    readonly property real half: width >= 360 ? (width - 8) / 2 : width
                    OnbOsSwitch {
                        objectName: "onb-os-view-switch"
                        width: parent.half
                        options: st.viewOptions
                        labelOf: function (o) { return o === 1 ? "Bill-wise" : "FIFO" }
                        selected: st.view
                        onPicked: (o) => st.chooseView(o)
                    }
                    OnbOsSwitch {
                        objectName: "onb-os-clock-switch"
                        width: parent.half
                        options: st.clockOptions
                        labelOf: function (o) { return o === 1 ? "From bill date" : "From due date" }
                        selected: st.clock
                        onPicked: (o) => st.chooseClock(o)
                    }
                }
                Column {
                    objectName: "onb-os-ageing-failed"
                    visible: st.ageingFailed
                    width: parent.width
                    spacing: 6
                    Line { ink: AppColors.body; size: 13; text: "The age split could not be read." }
                    RetryAction {
                        objectName: "onb-os-ageing-try-again"
                        readonly property var linkStyle: AppTypography.style("labelStrong", AppTypography.context)
                        font: linkStyle.font
                        color: linkStyle.color
                        padding: 0
                        minHeight: 0
                        onRetried: st.retry()
                        Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                    }
                }
                Line {
                    objectName: "onb-os-nothing-to-age"
                    visible: !st.ageingFailed && st.bands.count === 0
                    ink: AppColors.body
                    size: 13
                    text: "Nothing is outstanding, so there is nothing to age."
                }
                OnbAgeBars {
                    visible: st.bands.count > 0
                    width: parent.width
                    side: st.sideValue
                    bands: root.bandList
                    selected: st.band
                    onSelectionChanged: (index) => st.tapBand(index)
                }
                OnbDataCrossfade {
                    visible: st.bands.count > 0
                    width: parent.width
                    dataKey: st.crossfadeKey
                    delegate: Component {
                        OnbAgeReadout { width: list.width - 32; bands: root.bandList; selected: st.band; clock: st.clock }
                    }
                }
                OnbOsLink {
                    objectName: "onb-os-band-link"
                    visible: text !== ""
                    text: st.bandLink
                    onActivated: st.openBand()
                }
            }

            // Open bills and what is set against them.
            Row {
                id: tileRow
                objectName: "onb-os-reconcile"
                visible: st.body === OnbOutstandingSwipeState.Loaded && st.reconcileTiles.count === 2
                width: parent.width
                spacing: 12
                readonly property real tileHeight: {
                    let h = 97
                    for (let i = 0; i < tiles.count; ++i)
                        if (tiles.itemAt(i)) h = Math.max(h, tiles.itemAt(i).implicitHeight)
                    return h
                }
                Repeater {
                    id: tiles
                    model: st.body === OnbOutstandingSwipeState.Loaded ? st.reconcileTiles : []
                    OnbOsTile {
                        id: tile
                        required property var model
                        required property int index
                        objectName: model.key
                        width: (list.width - 12) / 2
                        height: tileRow.tileHeight
                        inset: 12
                        spacing: 6
                        OnbOsKicker { heading: tile.model.kicker }
                        Figure {
                            objectName: tile.model.key + "-figure"
                            size: 18
                            text: tile.model.figure
                            ink: tile.model.absent ? AppColors.muted : tile.model.danger ? AppColors.dangerInk : AppColors.ink
                            Accessible.name: tile.model.absent ? "Data not available" : text
                        }
                        Line { visible: text !== ""; text: tile.model.note }
                    }
                }
            }

            // The rest of the reconciliation.
            OnbOsTile {
                objectName: "onb-os-rest"
                visible: st.body === OnbOutstandingSwipeState.Loaded && st.restShown
                spacing: 0
                OnbOsKicker { visible: st.restKicker !== ""; bottomPadding: 6; heading: st.restKicker }
                Repeater {
                    model: st.body === OnbOutstandingSwipeState.Loaded ? st.restRows : []
                    Item {
                        id: restRow
                        required property var model
                        required property int index
                        objectName: model.key
                        width: parent.width
                        height: Math.max(restLabel.height, restAmount.height) + 16
                        Rectangle { visible: restRow.index > 0; width: parent.width; height: 1; color: AppColors.border }
                        StyledText {
                            id: restLabel
                            y: 8
                            width: parent.width - restAmount.width - 12
                            wrapMode: Text.Wrap
                            text: restRow.model.label
                            font: AppTypography.deck(root.ctx, 13, restRow.model.emphasised ? 700 : 400,
                                                  restRow.model.emphasised ? AppColors.ink : AppColors.body).font
                            color: restRow.model.emphasised ? AppColors.ink : AppColors.body
                        }
                        StyledText {
                            id: restAmount
                            objectName: restRow.model.key + "-amount"
                            y: 8
                            anchors.right: parent.right
                            text: restRow.model.amount
                            font: AppTypography.deck(root.ctx, 13, restRow.model.emphasised ? 700 : 600,
                                                  restRow.model.absent ? AppColors.muted : AppColors.ink).font
                            color: restRow.model.absent ? AppColors.muted : AppColors.ink
                            Accessible.name: restRow.model.absent ? "Data not available" : text
                        }
                    }
                }
            }

            OnbOsPartiesCard {
                visible: st.body === OnbOutstandingSwipeState.Loaded
                parties: st.parties
            }
            OnbCreditSide {
                visible: st.body === OnbOutstandingSwipeState.Loaded && st.advancesShown
                parties: st.parties
            }
        }
    }
}
