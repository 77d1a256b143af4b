// The canvas item: ring frames as scene-graph textures.
#include "platform/quick/QtCanvasItem.h"

#include <QtGui/qopenglcontext_platform.h>
#include <QtQuick/qsgtexture_platform.h>
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include "platform/gl/GLTextureRingSwapChain.h"

namespace tamborelle::platform {

QtCanvasItem::QtCanvasItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

QtCanvasItem::~QtCanvasItem() {
    if (const std::shared_ptr<GLTextureRingSwapChain> ring = Source()) {
        ring->SetPresentedCallback({});
    }
}

void QtCanvasItem::SetSource(std::shared_ptr<GLTextureRingSwapChain> ring) {
    if (ring) {
        QPointer<QtCanvasItem> self(this);
        ring->SetPresentedCallback([self] {
            // From the render loop's thread: the item updates on the interface thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self] {
                    if (self) {
                        self->update();
                    }
                },
                Qt::QueuedConnection);
        });
    }
    {
        std::lock_guard lock(mutex_);
        ring_ = std::move(ring);
    }
    update();
}

std::shared_ptr<GLTextureRingSwapChain> QtCanvasItem::Source() const {
    std::lock_guard lock(mutex_);
    return ring_;
}

void QtCanvasItem::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange && value.window != nullptr) {
        connect(value.window, &QQuickWindow::frameSwapped, this, &QtCanvasItem::FrameSwapped,
                Qt::DirectConnection);
    }
    QQuickItem::itemChange(change, value);
}

void QtCanvasItem::FrameSwapped() {
    if (const std::shared_ptr<GLTextureRingSwapChain> ring = Source()) {
        ring->NotifyFrameShown();
    }
}

QSGNode* QtCanvasItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QQuickWindow* win = window();
    if (!shareContextReported_ && win != nullptr) {
        shareContextReported_ = true;
        quintptr display = 0;
        quintptr context = 0;
        auto* gl = static_cast<QOpenGLContext*>(
            win->rendererInterface()->getResource(win, QSGRendererInterface::OpenGLContextResource));
        if (gl != nullptr) {
            if (auto* egl = gl->nativeInterface<QNativeInterface::QEGLContext>()) {
                display = reinterpret_cast<quintptr>(egl->display());
                context = reinterpret_cast<quintptr>(egl->nativeContext());
            }
        }
        emit shareContextReady(display, context);
    }
    const std::shared_ptr<GLTextureRingSwapChain> ring = Source();
    const GLRingFrame frame = ring ? ring->AcquireNewest() : GLRingFrame{};
    if (!frame.texture || win == nullptr) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<QSGSimpleTextureNode*>(old);
    if (node == nullptr) {
        node = new QSGSimpleTextureNode();
        node->setOwnsTexture(false);
        node->setFiltering(QSGTexture::Nearest);
    }
    auto found = textures_.find(frame.glName);
    // A wrapper the node may still hold lives until the node holds another.
    std::unique_ptr<QSGTexture> replaced;
    if (found == textures_.end() || found->second->textureSize() != QSize(frame.width, frame.height)) {
        if (found != textures_.end()) {
            // The name of a deleted texture, given again to one of another size.
            replaced = std::move(found->second);
            textures_.erase(found);
        }
        std::unique_ptr<QSGTexture> texture(QNativeInterface::QSGOpenGLTexture::fromNative(
            frame.glName, win, QSize(frame.width, frame.height), QQuickWindow::TextureHasAlphaChannel));
        found = textures_.emplace(frame.glName, std::move(texture)).first;
    }
    // The scene graph never gets a null texture (it reads the texture it is
    // given at once): the node goes straight from one frame to the next.
    node->setTexture(found->second.get());
    if (textures_.size() > 2 * GLTextureRingSwapChain::kSlots) {
        // Resizes made new textures: the wrappers of the old ones go.
        std::erase_if(textures_, [node](const auto& entry) { return entry.second.get() != node->texture(); });
    }
    node->setRect(QRectF(0, 0, frame.width / win->effectiveDevicePixelRatio(),
                         frame.height / win->effectiveDevicePixelRatio()));
    return node;
}

}  // namespace tamborelle::platform
