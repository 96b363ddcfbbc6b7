pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// The frame of a report page over its state's one status: the top bar with the back control, then one
// body slot shown at a time. Children go to the loaded slot; `loadingContent`, `emptyContent` and
// `failedContent` fill the others. The failed slot shows the state's sentence and a "Try again" that
// calls its retry() unless the page puts its own there (`failedContent`, with `defaultFailed: false`).
//   reportState: the ScreenState; title; barShown (false: hosted in another page); topBar: the bar
//   (a PageBar with the title unless told; a component bound to its file may be handed); barItem: the bar
//   as an item the page makes itself, in place of topBar; the *Shown flags say when each slot shows;
//   statesOverBar: the loading, failed and empty slots take the whole page, bar included (a page whose states
//   centre in the window);
//   inlineStates: the page shows its loading, failed and empty blocks among its own lines (under a heading that
//   stays), so only the loaded slot shows, whatever the status.
Rectangle {
    id: page
    objectName: "reportPage"
    property ScreenState reportState: null
    property string title: ""
    property bool barShown: true
    property Component topBar: Component { PageBar { title: page.title } }
    property Item barItem: null
    readonly property int status: reportState ? reportState.status : ScreenState.Idle
    property bool inlineStates: false
    property bool loadingShown: !inlineStates && (status === ScreenState.Idle || status === ScreenState.Loading)
    property bool failedShown: !inlineStates && status === ScreenState.Failed
    property bool emptyShown: !inlineStates && status === ScreenState.Empty
    property bool loadedShown: inlineStates || status === ScreenState.Loaded
    property bool defaultFailed: true
    property bool statesOverBar: false
    readonly property real statesTop: statesOverBar ? 0 : bodyTop
    // The failed block's looks (RetryPrompt's).
    property alias retryPrompt: prompt
    readonly property real bodyTop: barItem ? (barShown ? barItem.height : 0) : bar.active && bar.item ? bar.item.height : 0
    readonly property real bodyHeight: Math.max(0, height - bodyTop)
    default property alias loadedContent: loadedSlot.data
    property alias loadingContent: loadingSlot.data
    property alias failedContent: failedSlot.data
    property alias emptyContent: emptySlot.data
    color: "transparent"

    // Made in the bar's own file's context, so a file that binds its components can hand one here.
    BoundLoader {
        id: bar
        active: page.barShown && !page.barItem
        width: page.width
        sourceComponent: page.topBar
        z: 1
    }
    onBarItemChanged: if (barItem) barItem.parent = page
    Binding { target: page.barItem; property: "width"; value: page.width; when: page.barItem !== null }
    Binding { target: page.barItem; property: "visible"; value: page.barShown; when: page.barItem !== null }
    Binding { target: page.barItem; property: "z"; value: 1; when: page.barItem !== null }

    Item {
        id: loadingSlot
        objectName: "reportPageLoading"
        visible: page.loadingShown
        y: page.statesTop
        width: page.width
        height: Math.max(0, page.height - page.statesTop)
    }
    Item {
        id: failedSlot
        objectName: "reportPageFailed"
        visible: page.failedShown
        y: page.statesTop
        width: page.width
        height: Math.max(0, page.height - page.statesTop)
        RetryPrompt {
            id: prompt
            visible: page.defaultFailed
            x: Math.max(16, (failedSlot.width - width) / 2)
            width: Math.min(failedSlot.width - 32, 560)
            y: Math.max(16, (failedSlot.height - height) / 2)
            text: page.reportState ? page.reportState.errorText : ""
            onRetried: if (page.reportState) page.reportState.retry()
        }
    }
    Item {
        id: emptySlot
        objectName: "reportPageEmpty"
        visible: page.emptyShown
        y: page.statesTop
        width: page.width
        height: Math.max(0, page.height - page.statesTop)
    }
    Item {
        id: loadedSlot
        objectName: "reportPageLoaded"
        visible: page.loadedShown
        y: page.bodyTop
        width: page.width
        height: page.bodyHeight
    }
}
