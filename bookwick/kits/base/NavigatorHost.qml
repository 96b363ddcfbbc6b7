import QtQuick
import QtQuick.Controls
import Velmora

// The StackView under the navigator. The navigator makes each page and hands it over; it deletes the
// pages it takes off again.
StackView {
    id: stack
    objectName: "navigator"

    function openPage(page) { settleFade(); return stack.push(page, {}, StackView.Immediate) }
    function replaceTop(page) { settleFade(); return stack.replace(stack.currentItem, page, {}, StackView.Immediate) }
    function replaceAllWith(page) { settleFade(); return stack.replace(null, page, {}, StackView.Immediate) }
    function closeTop() { settleFade(); stack.pop(StackView.Immediate) }
    // A page still fading out leaves at once when anything else happens.
    function settleFade() { if (fadeOut.running) fadeOut.complete() }

    // A page over the current one that lets it show through: the one below stays drawn.
    function openOverlayPage(page, fadeInMs) {
        settleFade()
        const below = stack.currentItem
        const shown = stack.push(page, {}, StackView.Immediate)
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
        if (!top || fadeOutMs <= 0) { stack.pop(StackView.Immediate); return }
        fadeIn.stop()
        fadeOut.target = top
        fadeOut.duration = fadeOutMs
        fadeOut.restart()
    }
    // Takes one page out from under others: the pages above leave the stack and come back in order.
    function removePage(page) {
        settleFade()
        const above = []
        while (stack.depth > 1 && stack.currentItem !== page) {
            above.unshift(stack.currentItem)
            stack.pop(StackView.Immediate)
        }
        if (stack.currentItem === page && stack.depth > 1) stack.pop(StackView.Immediate)
        for (let i = 0; i < above.length; ++i) stack.push(above[i], {}, StackView.Immediate)
    }

    NumberAnimation { id: fadeIn; property: "opacity"; to: 1; easing.type: Easing.OutCubic }
    NumberAnimation {
        id: fadeOut
        property: "opacity"
        to: 0
        easing.type: Easing.OutCubic
        onFinished: if (target && stack.currentItem === target) stack.pop(StackView.Immediate)
    }

    Component.onCompleted: Navigator.setHost(stack)
}
