pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// The deck home: the company's name, a rail of deck titles, the decks as pages (each 0.97 of the width, so
// the neighbours' edges show) and, from the deck launcher, a bar that moves on and finally leaves. Every
// move goes through the kit's motion switch.
Rectangle {
    id: screen
    objectName: "onbHomeScreen"
    property alias screenState: viewState
    property QtObject repository: null
    property string companyGuid
    property string companyName
    property bool hasBack: false
    property bool hasFinish: false
    property string finishLabel: "Dashboard"
    property bool showNextBar: true
    signal backRequested()
    signal finishRequested()

    color: AppColors.page

    OnbHomeScreenState {
        id: viewState
        repository: screen.repository
        companyGuid: screen.companyGuid
        companyName: screen.companyName
        hasBack: screen.hasBack
        hasFinish: screen.hasFinish
        finishLabel: screen.finishLabel
        showNextBar: screen.showNextBar
        onBackRequested: screen.backRequested()
        onFinishRequested: screen.finishRequested()
        onPageWanted: index => pages.moveTo(index, true)
        onPageKept: index => pages.moveTo(index, false)
        onFrameWanted: if (screen.Window.window) screen.Window.window.update()
        onCurrentChanged: Later.call(rail.centre, viewState.current)
    }
    Connections {
        target: screen.Window.window
        function onFrameSwapped() { viewState.frameDrawn() }
    }
    Component.onCompleted: viewState.start()

    readonly property var ctx: AppTypography.context

    Column {
        anchors.fill: parent

        // Header: back, the company and a greeting, Skip.
        Item {
            id: header
            width: parent.width
            height: Math.max(44, titles.implicitHeight + 12)
            Rectangle {
                id: backButton
                objectName: "onb-deck-back"
                visible: viewState.hasBack
                x: 8
                width: 44
                height: 44
                radius: 22
                anchors.verticalCenter: parent.verticalCenter
                color: backTap.pressed ? AppColors.fill : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: "Back"
                Accessible.onPressAction: viewState.backRequested()
                VToolTip { text: "Back"; visible: backTap.containsMouse; delay: 600 }
                VText {
                    anchors.centerIn: parent
                    text: "‹"
                    font.pixelSize: 30 * AppTypography.scale
                    color: AppColors.ink
                }
                MouseArea {
                    id: backTap
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: viewState.backRequested()
                }
            }
            Column {
                id: titles
                x: backButton.visible ? backButton.x + backButton.width + 4 : 16
                width: (skip.visible ? skip.x - 8 : header.width - 16) - x
                anchors.verticalCenter: parent.verticalCenter
                VText {
                    objectName: "onb-deck-company"
                    width: parent.width
                    text: viewState.companyName
                    font: AppTypography.deck(screen.ctx, 17, 700).font
                    color: AppColors.ink
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 10
                    elide: Text.ElideRight
                }
                VText {
                    objectName: "onb-deck-greeting"
                    width: parent.width
                    text: viewState.greeting
                    font: AppTypography.deck(screen.ctx, 12, 400).font
                    color: AppColors.muted
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
            Item {
                id: skip
                objectName: "onb-deck-skip"
                visible: viewState.hasFinish
                x: header.width - width - 8
                width: Math.max(44, skipText.implicitWidth + 16)
                height: Math.max(44, skipText.implicitHeight + 12)
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: "Skip"
                Accessible.onPressAction: viewState.finishRequested()
                VText {
                    id: skipText
                    anchors.centerIn: parent
                    text: "Skip"
                    font: AppTypography.deck(screen.ctx, 14, 600).font
                    color: AppColors.accent
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: viewState.finishRequested()
                }
            }
        }

        // The rail of deck titles.
        ListView {
            id: rail
            objectName: "onb-deck-rail"
            width: parent.width
            height: 44
            orientation: ListView.Horizontal
            spacing: 8
            leftMargin: 16
            rightMargin: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: viewState.decks
            function centre(i) {
                if (!railScroll) return
                const chip = rail.itemAtIndex(i)
                if (!chip) return
                const target = Math.max(-rail.leftMargin, Math.min(rail.contentWidth + rail.rightMargin - rail.width,
                                                                  chip.x + chip.width / 2 - rail.width / 2))
                railScroll.to = target
                railScroll.duration = OnbMotion.durationFor(280)
                railScroll.restart()
            }
            NumberAnimation {
                id: railScroll
                target: rail
                property: "contentX"
                easing.type: Easing.OutCubic
            }
            delegate: Rectangle {
                id: chip
                required property int index
                required property string title
                required property string railLabel
                readonly property bool selected: chip.index === viewState.current
                objectName: "onb-deck-chip"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                height: Math.max(32, chipText.implicitHeight + 12)
                width: chipText.implicitWidth + 28
                radius: height / 2
                color: chip.selected ? AppColors.accent : AppColors.card
                border.width: 1
                border.color: chip.selected ? AppColors.accent : AppColors.border
                Behavior on color { ColorAnimation { duration: OnbMotion.durationFor(160); easing.type: Easing.OutCubic } }
                Behavior on border.color { ColorAnimation { duration: OnbMotion.durationFor(160); easing.type: Easing.OutCubic } }
                Accessible.role: Accessible.Button
                Accessible.name: chip.railLabel
                Accessible.selected: chip.selected
                Accessible.onPressAction: viewState.go(chip.index)
                VText {
                    id: chipText
                    anchors.centerIn: parent
                    text: chip.title
                    font: AppTypography.deck(screen.ctx, 13, 600).font
                    color: chip.selected ? AppColors.card : AppColors.body
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: viewState.go(chip.index)
                }
            }
        }

        // The decks.
        ListView {
            id: pages
            objectName: "onb-deck-pages"
            width: parent.width
            height: parent.height - header.height - rail.height - (bar.visible ? bar.height : 0)
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            readonly property real pageWidth: width * 0.97
            preferredHighlightBegin: (width - pageWidth) / 2
            preferredHighlightEnd: (width + pageWidth) / 2
            highlightMoveDuration: OnbMotion.durationFor(280)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: viewState.started ? viewState.decks : null
            onCurrentIndexChanged: viewState.swipedTo(currentIndex)
            highlightMoveVelocity: -1
            function moveTo(index, animated) {
                currentIndex = index
                if (!animated || OnbMotion.animationsOff) positionViewAtIndex(index, ListView.Center)
            }
            delegate: Item {
                id: page
                required property int index
                required property string screenId
                required property var pageProperties
                objectName: "onb-deck-page"
                width: pages.pageWidth
                height: pages.height
                ScreenSlot {
                    id: deckSlot
                    anchors.fill: parent
                    screenId: page.screenId
                    key: page.screenId
                    screenProperties: page.pageProperties
                    // A bound delegate's page does not stop with the list's row: let go of by the list, the
                    // delegate lets go of its deck at once.
                    Component.onDestruction: deckSlot.release()
                }
            }
        }

        // The bottom bar.
        Rectangle {
            id: bar
            objectName: "onb-deck-bar"
            visible: viewState.showNextBar
            width: parent.width
            height: Math.max(44, nextPill.height) + 20
            color: AppColors.card
            Rectangle {
                width: parent.width
                height: 1
                color: AppColors.border
            }
            Rectangle {
                id: backPill
                objectName: "onb-deck-prev"
                visible: viewState.backShown
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                height: Math.max(44, backLabel.implicitHeight + 16)
                width: backLabel.implicitWidth + 40
                radius: height / 2
                color: "transparent"
                border.width: 1
                border.color: AppColors.border
                Accessible.role: Accessible.Button
                Accessible.name: viewState.backAccessible
                Accessible.onPressAction: viewState.back()
                VText {
                    id: backLabel
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 6
                    text: "Back"
                    font: AppTypography.deck(screen.ctx, 13, 600).font
                    color: AppColors.body
                    VText {
                        anchors.right: parent.left
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: "‹"
                        font.pixelSize: 18 * AppTypography.scale
                        color: AppColors.body
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: viewState.back()
                }
            }
            VText {
                id: position
                objectName: "onb-deck-position"
                x: backPill.visible ? backPill.x + backPill.width + 12 : 16
                anchors.verticalCenter: parent.verticalCenter
                text: viewState.positionText
                font: AppTypography.deck(screen.ctx, 12, 400).font
                color: AppColors.muted
                Accessible.role: Accessible.StaticText
                Accessible.name: viewState.positionAccessible
            }
            Rectangle {
                id: nextPill
                objectName: "onb-deck-next"
                visible: viewState.forwardShown
                readonly property real room: bar.width - 16 - (position.x + position.width + 12)
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                height: Math.max(44, nextLabel.implicitHeight + 16)
                width: Math.min(room, nextLabel.implicitWidth + arrow.implicitWidth + 40)
                radius: height / 2
                color: AppColors.accent
                Accessible.role: Accessible.Button
                Accessible.name: viewState.forwardAccessible
                Accessible.onPressAction: viewState.forward()
                VText {
                    id: nextLabel
                    objectName: "onb-deck-next-label"
                    x: 16
                    width: Math.min(implicitWidth, nextPill.width - arrow.implicitWidth - 40)
                    anchors.verticalCenter: parent.verticalCenter
                    text: viewState.forwardLabel
                    font: AppTypography.deck(screen.ctx, 13, 700).font
                    color: AppColors.card
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                }
                VText {
                    id: arrow
                    anchors.left: nextLabel.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "→"
                    font: AppTypography.deck(screen.ctx, 13, 700).font
                    color: AppColors.card
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: viewState.forward()
                }
            }
        }
    }

    // Out of sight, once: every deck built in a box of no size, so each starts its reads.
    Item {
        visible: false
        width: 0
        height: 0
        BoundLoader {
            active: viewState.warmLayer
            sourceComponent: Column {
                Repeater {
                    model: viewState.warmDecks
                    delegate: Item {
                        id: itemDelegate
                        required property var model
                        objectName: "onb-deck-warm"
                        width: 0
                        height: 0
                        ScreenSlot {
                            id: warmSlot
                            anchors.fill: parent
                            screenId: itemDelegate.model.screenId
                            screenProperties: itemDelegate.model.properties
                            Component.onDestruction: warmSlot.release()
                        }
                    }
                }
                Component.onCompleted: viewState.warmLayerMade()
            }
        }
    }
}
