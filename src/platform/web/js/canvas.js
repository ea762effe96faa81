// Canvases: the page's own and offscreen ones, text measuring and the replay of a frame's
// drawing calls (platform::CommandBuffer).
mergeInto(LibraryManager.library, {
  $KLCanvas: {
    canvases: [],
    ctxs: [],
    // Gradients live for one frame, by the index the frame gave them.
    gradients: [],
    // Strings by their id; they stay from frame to frame.
    strings: [],
    // A canvas that has not been drawn on for a frame is copied from a still image of itself
    // (an ImageBitmap), which the browser draws far faster than a canvas: by id, the number of
    // times the canvas was drawn on, the frame of the last time, and its still image.
    changes: [],
    changedAt: [],
    stills: [],
    frame: 0,
    // Makes the still image of a canvas that stands unchanged; until it is there (and whenever
    // the canvas changes again) the canvas itself is drawn.
    settle: function (id, canvas) {
      if (typeof createImageBitmap !== 'function') return;
      const changes = KLCanvas.changes[id] || 0;
      KLCanvas.stills[id] = false;  // asked for
      createImageBitmap(canvas).then((bitmap) => {
        if (KLCanvas.canvases[id] === canvas && (KLCanvas.changes[id] || 0) === changes) KLCanvas.stills[id] = bitmap;
        else bitmap.close();
      }, () => {});
    },
    // the dash lists by length, reused
    dashes: [],
    measureCtx: null,
    decoder: null,
    // Canvases given back, with their contexts, for the next ones asked for: making a canvas and
    // its context costs far more than resizing one (the glow sprites come and go by the hundred).
    spare: [],
    MAX_SPARE: 256,
  },
  $KLCanvas__postset: 'KLCanvas.decoder = new TextDecoder();',
  kl_canvas_bind__deps: ['$KLCanvas'],
  kl_canvas_bind: function (idPtr, sizePtr) {
    const canvas = document.getElementById(KL.str(idPtr));
    if (!canvas) return -1;
    const id = KLCanvas.canvases.length;
    KLCanvas.canvases.push(canvas);
    // every frame covers the whole page canvas, so it can be opaque: the browser then lays it
    // on the page without blending it
    KLCanvas.ctxs.push(canvas.getContext('2d', { alpha: false }));
    HEAP32[sizePtr >> 2] = canvas.width;
    HEAP32[(sizePtr >> 2) + 1] = canvas.height;
    return id;
  },
  kl_canvas_create__deps: ['$KLCanvas'],
  kl_canvas_create: function (w, h) {
    // a spare one is as new once resized: resizing clears it and resets its context's state
    const spare = KLCanvas.spare.pop();
    const canvas = spare ? spare[0] : document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    let id = KLCanvas.canvases.indexOf(null);
    if (id < 0) id = KLCanvas.canvases.length;
    KLCanvas.canvases[id] = canvas;
    KLCanvas.ctxs[id] = spare ? spare[1] : canvas.getContext('2d');
    KLCanvas.stills[id] = undefined;
    KLCanvas.changedAt[id] = KLCanvas.frame;
    return id;
  },
  kl_canvas_release__deps: ['$KLCanvas'],
  kl_canvas_release: function (id) {
    if (id > 0 && id < KLCanvas.canvases.length) {
      const canvas = KLCanvas.canvases[id];
      if (canvas && KLCanvas.spare.length < KLCanvas.MAX_SPARE) KLCanvas.spare.push([canvas, KLCanvas.ctxs[id]]);
      KLCanvas.canvases[id] = null;
      KLCanvas.ctxs[id] = null;
      if (KLCanvas.stills[id]) KLCanvas.stills[id].close();
      KLCanvas.stills[id] = undefined;
      KLCanvas.changes[id] = (KLCanvas.changes[id] || 0) + 1;
    }
  },
  // How the engine charges a copy of one canvas onto another (platform::CopyCharge): 0 by the
  // pixels drawn, so that a layer's painted parts alone are copied; 1 by the call, so that it is
  // copied whole; 2 a stretched copy by its pixels and the others by the call. Measured in pairs,
  // a smoothed stretch costs both Chromium without a GPU (at its commit) and the desktop host's
  // WebKit by the pixel, while a copy at its own scale or smaller costs them little whatever its
  // size and more by the part: each engine is told 2.
  kl_canvas_copies_by_call: function () {
    return 2;
  },
  kl_canvas_measure__deps: ['$KLCanvas'],
  kl_canvas_measure: function (fontPtr, textPtr) {
    if (!KLCanvas.measureCtx) KLCanvas.measureCtx = document.createElement('canvas').getContext('2d');
    KLCanvas.measureCtx.font = KL.str(fontPtr);
    return KLCanvas.measureCtx.measureText(KL.str(textPtr)).width;
  },
  // Replays one frame of drawing calls. Each case names its platform::CanvasOp; a unit test
  // holds the numbers to the enum.
  kl_canvas_replay__deps: ['$KLCanvas'],
  kl_canvas_replay: function (dataPtr, count, strPtr, strLen, newCount, restart) {
    const d = HEAPF64.subarray(dataPtr >> 3, (dataPtr >> 3) + count);
    if (restart) KLCanvas.strings = [];
    const s = KLCanvas.strings;
    if (newCount > 0) {
      const fresh = KLCanvas.decoder.decode(HEAPU8.subarray(strPtr, strPtr + strLen)).split('\0');
      for (let k = 0; k < fresh.length; k++) s.push(fresh[k]);
    }
    const g = KLCanvas.gradients;
    const canvases = KLCanvas.canvases, ctxs = KLCanvas.ctxs, stills = KLCanvas.stills;
    const changes = KLCanvas.changes, changedAt = KLCanvas.changedAt, dashes = KLCanvas.dashes;
    const frame = KLCanvas.frame;
    let ctx = ctxs[0];
    let i = 0;
    while (i < count) {
      // as a small integer the opcode jumps through a table instead of being compared in turn
      switch (d[i++] | 0) {
        case 1 /* Target */: {
          const t = d[i++] | 0;
          ctx = ctxs[t];
          changes[t] = (changes[t] || 0) + 1;
          changedAt[t] = frame;
          // a still image, or one asked for, is out of date
          const still = stills[t];
          if (still !== undefined) {
            if (still) still.close();
            stills[t] = undefined;
          }
          break;
        }
        case 2 /* Save */: ctx.save(); break;
        case 3 /* Restore */: ctx.restore(); break;
        case 4 /* SetTransform */: ctx.setTransform(d[i], d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5]); i += 6; break;
        case 5 /* Transform */: ctx.transform(d[i], d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5]); i += 6; break;
        case 6 /* Translate */: ctx.translate(d[i], d[i + 1]); i += 2; break;
        case 7 /* Rotate */: ctx.rotate(d[i++]); break;
        case 8 /* Scale */: ctx.scale(d[i], d[i + 1]); i += 2; break;
        case 9 /* FillStyle */: ctx.fillStyle = s[d[i++]]; break;
        case 10 /* StrokeStyle */: ctx.strokeStyle = s[d[i++]]; break;
        case 11 /* FillGradient */: ctx.fillStyle = g[d[i++]]; break;
        case 12 /* StrokeGradient */: ctx.strokeStyle = g[d[i++]]; break;
        case 13 /* LineWidth */: ctx.lineWidth = d[i++]; break;
        case 14 /* LineCap */: ctx.lineCap = s[d[i++]]; break;
        case 15 /* LineJoin */: ctx.lineJoin = s[d[i++]]; break;
        case 16 /* LineDash */: {
          // one list a length, filled anew: the canvas copies it
          const n = d[i++] | 0;
          const dash = dashes[n] || (dashes[n] = new Array(n));
          for (let k = 0; k < n; k++) dash[k] = d[i + k];
          ctx.setLineDash(dash);
          i += n;
          break;
        }
        case 17 /* LineDashOffset */: ctx.lineDashOffset = d[i++]; break;
        case 18 /* MiterLimit */: ctx.miterLimit = d[i++]; break;
        case 19 /* GlobalAlpha */: ctx.globalAlpha = d[i++]; break;
        case 20 /* CompositeOp */: ctx.globalCompositeOperation = s[d[i++]]; break;
        case 21 /* ShadowBlur */: ctx.shadowBlur = d[i++]; break;
        case 22 /* ShadowColor */: ctx.shadowColor = s[d[i++]]; break;
        case 23 /* ShadowOffset */: ctx.shadowOffsetX = d[i]; ctx.shadowOffsetY = d[i + 1]; i += 2; break;
        case 24 /* Font */: ctx.font = s[d[i++]]; break;
        case 25 /* TextAlign */: ctx.textAlign = s[d[i++]]; break;
        case 26 /* TextBaseline */: ctx.textBaseline = s[d[i++]]; break;
        case 27 /* ImageSmoothing */: ctx.imageSmoothingEnabled = d[i++] !== 0; break;
        case 28 /* ImageSmoothingQuality */: ctx.imageSmoothingQuality = s[d[i++]]; break;
        case 29 /* BeginPath */: ctx.beginPath(); break;
        case 30 /* ClosePath */: ctx.closePath(); break;
        case 31 /* MoveTo */: ctx.moveTo(d[i], d[i + 1]); i += 2; break;
        case 32 /* LineTo */: ctx.lineTo(d[i], d[i + 1]); i += 2; break;
        case 33 /* Arc */: ctx.arc(d[i], d[i + 1], Math.max(0, d[i + 2]), d[i + 3], d[i + 4], d[i + 5] !== 0); i += 6; break;
        case 34 /* Ellipse */:
          ctx.ellipse(d[i], d[i + 1], Math.max(0, d[i + 2]), Math.max(0, d[i + 3]), d[i + 4], d[i + 5], d[i + 6], d[i + 7] !== 0);
          i += 8;
          break;
        case 35 /* QuadraticCurveTo */: ctx.quadraticCurveTo(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 36 /* BezierCurveTo */: ctx.bezierCurveTo(d[i], d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5]); i += 6; break;
        case 37 /* Rect */: ctx.rect(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 38 /* RoundRect */:
          if (ctx.roundRect) ctx.roundRect(d[i], d[i + 1], d[i + 2], d[i + 3], Math.max(0, d[i + 4]));
          else ctx.rect(d[i], d[i + 1], d[i + 2], d[i + 3]);
          i += 5;
          break;
        // the rule named only when it is not the default: no text for the canvas to read
        case 39 /* Fill */: if (d[i++]) ctx.fill('evenodd'); else ctx.fill(); break;
        case 40 /* Stroke */: ctx.stroke(); break;
        case 41 /* Clip */: if (d[i++]) ctx.clip('evenodd'); else ctx.clip(); break;
        case 42 /* FillRect */: ctx.fillRect(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 43 /* StrokeRect */: ctx.strokeRect(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 44 /* ClearRect */: ctx.clearRect(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 45 /* FillText */:
          if (d[i + 3] > 0) ctx.fillText(s[d[i]], d[i + 1], d[i + 2], d[i + 3]);
          else ctx.fillText(s[d[i]], d[i + 1], d[i + 2]);
          i += 4;
          break;
        case 46 /* StrokeText */:
          if (d[i + 3] > 0) ctx.strokeText(s[d[i]], d[i + 1], d[i + 2], d[i + 3]);
          else ctx.strokeText(s[d[i]], d[i + 1], d[i + 2]);
          i += 4;
          break;
        case 47 /* LinearGradient */: g[d[i]] = ctx.createLinearGradient(d[i + 1], d[i + 2], d[i + 3], d[i + 4]); i += 5; break;
        case 48 /* RadialGradient */:
          g[d[i]] = ctx.createRadialGradient(d[i + 1], d[i + 2], Math.max(0, d[i + 3]), d[i + 4], d[i + 5], Math.max(0, d[i + 6]));
          i += 7;
          break;
        case 49 /* ColorStop */: {
          const off = Math.min(1, Math.max(0, d[i + 1]));
          try { g[d[i]].addColorStop(off, s[d[i + 2]]); } catch (e) { /* an unparsable colour is ignored, as drawing goes on */ }
          i += 3;
          break;
        }
        case 50 /* DrawCanvas */: {
          const id = d[i] | 0;
          const src = canvases[id];
          const sw = d[i + 3], sh = d[i + 4];
          if (src && sw > 0 && sh > 0 && src.width > 0 && src.height > 0) {
            const still = stills[id];
            // the whole source (a sprite's stamp) without its rectangle, for the canvas to skip
            if (d[i + 1] === 0 && d[i + 2] === 0 && sw === src.width && sh === src.height) ctx.drawImage(still || src, d[i + 5], d[i + 6], d[i + 7], d[i + 8]);
            else ctx.drawImage(still || src, d[i + 1], d[i + 2], sw, sh, d[i + 5], d[i + 6], d[i + 7], d[i + 8]);
            if (still === undefined && id > 0 && changedAt[id] < frame) KLCanvas.settle(id, src);
          }
          i += 9;
          break;
        }
        case 51 /* Resize */: {
          const c = KLCanvas.canvases[d[i]];
          if (c) { c.width = d[i + 1]; c.height = d[i + 2]; }
          KLCanvas.changes[d[i]] = (KLCanvas.changes[d[i]] || 0) + 1;
          KLCanvas.changedAt[d[i]] = KLCanvas.frame;
          if (KLCanvas.stills[d[i]]) KLCanvas.stills[d[i]].close();
          KLCanvas.stills[d[i]] = undefined;
          i += 3;
          break;
        }
        default:
          throw new Error('canvas replay: bad opcode ' + d[i - 1] + ' at ' + (i - 1));
      }
    }
    KLCanvas.gradients = [];
    KLCanvas.frame++;
  },
});
