import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Stories

// A ledger's story as a page of its own: its top bar, the kicker, title and period, the switch and the
// current level scrolling on its own (each level opens at its top). Back and Escape go up a level of the
// story, and at its top leave the page; a caller without a story shows its message here instead.
//   inputs (the shared LedgerStorySheetInputs).
Rectangle {
    id: screen
    objectName: "ledgerStorySheet"
    property alias screenState: viewState
    property var inputs
    readonly property var ctx: AppTypography.context
    color: AppColors.page

    LedgerStorySheetState { id: viewState }
    Component.onDestruction: viewState.setShown(false)
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.open({ inputs: inputs })
        // Once on the stack: the story takes the keys, so a drilled story keeps Escape for itself.
        Later.call(() => { if (story) story.forceActiveFocus() })
    }

    Flickable {
        id: page
        objectName: "ledger-story-scroll:" + viewState.storyState.branch
        anchors.fill: parent
        contentHeight: body.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // A level opens scrolled to its top.
        property string shownBranch
        Connections {
            target: viewState.storyState
            function onChanged() {
                if (page.shownBranch === viewState.storyState.branch) return
                page.shownBranch = viewState.storyState.branch
                page.contentY = 0
            }
        }
        Column {
            id: body
            x: Math.max(16, (page.width - 760) / 2 + 16)
            y: 16
            width: Math.min(page.width - 32, 728)
            spacing: 12
            LedgerStory {
                id: story
                visible: viewState.hasStory
                width: parent.width
                storyState: viewState.storyState
                sheet: true
                kicker: viewState.kicker
                title: viewState.title
                period: viewState.period
                onCloseRequested: Navigator.back()
            }
            // No story: the bar and the header above the caller's message.
            PageBar {
                visible: !viewState.hasStory
                width: parent.width
                title: "Ledger Story"
            }
            Column {
                visible: !viewState.hasStory
                width: parent.width
                spacing: 4
                VText { visible: viewState.kicker !== ""; text: viewState.kicker; font: AppTypography.kicker(screen.ctx).font; color: AppColors.muted }
                VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.title; font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                VText { text: viewState.period; font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }
            }
            VText {
                objectName: "ledger-story-sheet-message"
                visible: !viewState.hasStory
                width: parent.width
                wrapMode: Text.Wrap
                text: viewState.message
                font: AppTypography.reportBody(screen.ctx).font
                color: AppColors.muted
            }
        }
    }
}
