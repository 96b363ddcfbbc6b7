import QtQuick
import QtQuick.Templates as T
import Velmora

// The StackView under the navigator, as the controls' template: every move here is immediate and a style
// adds only transitions, so the first screen loads no style. The navigator makes each page and hands it
// over; it deletes the pages it takes off again.
T.StackView {
    id: stack
    objectName: "navigator"
    // A stack view lets go of the pages it takes off only once it has a transition, though these run none.
    replaceExit: Transition {}

    function openPage(page) { settleFade(); return stack.push(page, {}, T.StackView.Immediate) }
    function replaceTop(page) { settleFade(); return stack.replace(stack.currentItem, page, {}, T.StackView.Immediate) }
    function replaceAllWith(page) { settleFade(); return stack.replace(null, page, {}, T.StackView.Immediate) }
    function closeTop() { settleFade(); stack.pop(T.StackView.Immediate) }
    // A page still fading out leaves at once when anything else happens.
    function settleFade() { if (fadeOut.running) fadeOut.complete() }

    // A page over the current one that lets it show through: the one below stays drawn.
    function openOverlayPage(page, fadeInMs) {
        settleFade()
        const below = stack.currentItem
        const shown = stack.push(page, {}, T.StackView.Immediate)
        if (below) below.visible = true
        if (fadeInMs > 0) {
            fadeIn.target = page
            fadeIn.duration = fadeInMs
            page.opacity = 0
            fadeIn.restart()
        }
        return shown
    }
    function closeTopFaded(fadeOutMs) {
        const top = stack.currentItem
        if (!top || fadeOutMs <= 0) { stack.pop(T.StackView.Immediate); return }
        fadeIn.stop()
        fadeOut.target = top
        fadeOut.duration = fadeOutMs
        fadeOut.restart()
    }
    // Takes one page out from under others: the pages above leave the stack and come back in order.
    function removePage(page) {
        settleFade()
        const above = new Array()
        while (stack.depth > 1 && stack.currentItem !== page) {
            above.unshift(stack.currentItem)
            stack.pop(T.StackView.Immediate)
        }
        if (stack.currentItem === page && stack.depth > 1) stack.pop(T.StackView.Immediate)
        for (let i = 0; i < above.length; ++i) stack.push(above[i], {}, T.StackView.Immediate)
    }

    NumberAnimation { id: fadeIn; property: "opacity"; to: 1; easing.type: Easing.OutCubic }
    NumberAnimation {
        id: fadeOut
        property: "opacity"
        to: 0
        easing.type: Easing.OutCubic
        onFinished: if (target && stack.currentItem === target) stack.pop(T.StackView.Immediate)
    }

    Component.onCompleted: Navigator.setHost(stack)
}
