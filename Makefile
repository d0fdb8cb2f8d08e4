# Two commands matter: `make run` and `make test`. Every target installs what it needs first.
.PHONY: all bootstrap bundle run test bench install fuzz glyph-proof clean

all: bundle

bootstrap:
	@scripts/bootstrap.sh

bundle: bootstrap
	@scripts/build.sh

# run checks for a display first, then bootstraps and builds itself.
run:
	@scripts/run.sh

test: bootstrap
	@scripts/test.sh

# The start-up benchmark reads the page through the test hook, so it needs the test bundle too.
bench: bootstrap
	@scripts/build.sh --test-hooks
	@scripts/bench.sh

install: bundle
	@scripts/install.sh

fuzz: bootstrap
	@scripts/fuzz.sh

glyph-proof: bootstrap
	@scripts/glyph-proof.sh

clean:
	rm -rf build web/dist
